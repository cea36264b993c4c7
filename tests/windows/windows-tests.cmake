# SPDX-License-Identifier: GPL-3.0-or-later
# The tests of the Windows build, run under Wine by scripts/windows-tests.sh (tests/windows/wine-test.sh
# is CTest's emulator). Included from tests/CMakeLists.txt.

# What cannot run there, and why; tests/windows/ holds the Windows counterparts where there are any.
set(ZAPOMNIK_NOT_ON_WINDOWS
    records/tst_cp1251            # compares with ICU, which the Windows Qt lacks: windows/tst_cp1251_windows
    records/tst_faults_kill       # kills a saving child with SIGKILL
    records/tst_records_merge     # processes over fork: windows/tst_records_windows
    records/tst_settings          # limits the process with setrlimit
    records/tst_settings_durability # simulates power cuts with Linux system calls
    records/tst_settings_hostile  # child processes over fork and poll
    records/tst_settings_owners   # Linux owners, groups and modes, set as root for a child dropped to nobody
    ui/tst_e2e_single             # asserts the Linux settings location
    ui/tst_install                # the Linux installation layout: the installer has the smoke test
    ui/tst_records_keeper         # another process over fork holds the lock: windows/tst_records_windows
    ui/tst_sound_server           # plays through a PulseAudio server of its own
    ui/tst_startup                # puts the settings file in XDG_CONFIG_HOME
    ui/tst_settings_faults        # file rights as an unprivileged Linux user
    ui/tst_termination            # termination signals: windows/tst_endsession
)

# What runs a second time in the Windows window system (zapomnik_windows_test).
set(ZAPOMNIK_ON_WINDOWS_FONTS ui/tst_layout_details ui/tst_mainform ui/tst_progressbars ui/tst_viewtexts)

# The offscreen platform draws text with the fonts of one folder: those the Linux tests get from
# fontconfig.
set(ZAPOMNIK_TEST_FONTS ${CMAKE_BINARY_DIR}/test-fonts)
file(MAKE_DIRECTORY ${ZAPOMNIK_TEST_FONTS})
file(GLOB fonts /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/truetype/liberation/*.ttf)
foreach(font ${fonts})
    get_filename_component(n ${font} NAME)
    file(CREATE_LINK ${font} ${ZAPOMNIK_TEST_FONTS}/${n} SYMBOLIC)
endforeach()

# Under Wine the program keeps its records where Windows has them, not in XDG_CONFIG_HOME, so the tests
# that start the program take turns and each starts from no records.
function(zapomnik_windows_test area name target)
    # The offscreen platform, as on Linux; a static Qt links in only the Windows one by itself.
    if(area STREQUAL "ui" OR area STREQUAL "windows")
        qt_import_plugins(${target} INCLUDE Qt6::QOffscreenIntegrationPlugin)
        set_property(TEST ${area}/${name} APPEND PROPERTY ENVIRONMENT ZAPOMNIK_FRESH_SETTINGS=1
                     QT_QPA_FONTDIR=Z:${ZAPOMNIK_TEST_FONTS})
        if(name STREQUAL "tst_endsession")
            # The session's messages need real windows, on the X display the tests run on.
            set_property(TEST ${area}/${name} APPEND PROPERTY ENVIRONMENT QT_QPA_PLATFORM=windows)
        endif()
        set_tests_properties(${area}/${name} PROPERTIES RESOURCE_LOCK windows-settings TIMEOUT 120)
        # The layout once more in the Windows window system with the fonts it gives: rows, texts, bold
        # faces and narrowed texts as a player's Windows draws them, not only as the offscreen one does.
        if(${area}/${name} IN_LIST ZAPOMNIK_ON_WINDOWS_FONTS)
            add_test(NAME ${area}/${name}-windows-fonts COMMAND ${target})
            set_tests_properties(${area}/${name}-windows-fonts PROPERTIES
                ENVIRONMENT "QT_QPA_PLATFORM=windows;ZAPOMNIK_FRESH_SETTINGS=1"
                RESOURCE_LOCK windows-settings TIMEOUT 120)
        endif()
    endif()
endfunction()
