# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop integration and the Debian package. Included from the top-level CMakeLists.txt after every
# target exists; the program and its sounds are installed by ui/CMakeLists.txt.
set(ZAPOMNIK_APP_ID io.github.zapomnik.Zapomnik)
set(ZAPOMNIK_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

install(FILES ${ZAPOMNIK_PACKAGING_DIR}/${ZAPOMNIK_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${ZAPOMNIK_PACKAGING_DIR}/${ZAPOMNIK_APP_ID}.metainfo.xml DESTINATION share/metainfo)
# The icon in the sizes the desktop menus and launchers ask for; resources/icon.png is the 32 px one.
foreach(size 16 24 32 48 64 128 256)
    if(size EQUAL 32)
        set(icon ${CMAKE_SOURCE_DIR}/resources/icon.png)
    else()
        set(icon ${CMAKE_SOURCE_DIR}/resources/icon-${size}.png)
    endif()
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${ZAPOMNIK_APP_ID}.png)
endforeach()
# The screenshot has no web address a metainfo file could name, so it travels with the documentation.
install(FILES ${CMAKE_SOURCE_DIR}/docs/screenshot.png ${ZAPOMNIK_PACKAGING_DIR}/copyright
        DESTINATION share/doc/zapomnik)
# The manual page, compressed without a time stamp so that every build gives the same file.
set(ZAPOMNIK_MANPAGE ${CMAKE_BINARY_DIR}/man/zapomnik.6.gz)
add_custom_command(OUTPUT ${ZAPOMNIK_MANPAGE}
                   COMMAND ${CMAKE_COMMAND} -E copy ${ZAPOMNIK_PACKAGING_DIR}/zapomnik.6 ${CMAKE_BINARY_DIR}/man/zapomnik.6
                   COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/man/zapomnik.6
                   DEPENDS ${ZAPOMNIK_PACKAGING_DIR}/zapomnik.6 VERBATIM)
add_custom_target(manpage ALL DEPENDS ${ZAPOMNIK_MANPAGE})
install(FILES ${ZAPOMNIK_MANPAGE} DESTINATION share/man/man6)

if(ZAPOMNIK_BUILD_TESTS)
    # The install test installs this very build into a temporary prefix.
    if(TARGET ui_tst_install)
        target_compile_definitions(ui_tst_install PRIVATE ZAPOMNIK_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                                          ZAPOMNIK_CMAKE="${CMAKE_COMMAND}"
                                                          ZAPOMNIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                          ZAPOMNIK_APP_ID="${ZAPOMNIK_APP_ID}")
    endif()
    # The script that puts the licence line on top of every source file.
    add_test(NAME packaging/spdx-headers COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/spdx_headers.sh)
    # The wait that every test script's start of a display, a window or a server goes through.
    add_test(NAME scripts/wait-for COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/wait_for.sh)
    # The validators of the menu entry and the AppStream file. Without the tool the test fails and
    # says which package brings it, rather than vanishing from the run.
    function(zapomnik_validator_test name program package)
        find_program(validator_${name} ${program})
        if(validator_${name})
            add_test(NAME packaging/${name} COMMAND ${validator_${name}} ${ARGN})
        else()
            add_test(NAME packaging/${name} COMMAND sh -c "echo '${program} is missing: apt-get install ${package}' >&2; exit 1")
        endif()
    endfunction()
    zapomnik_validator_test(desktop-file desktop-file-validate desktop-file-utils
                            ${ZAPOMNIK_PACKAGING_DIR}/${ZAPOMNIK_APP_ID}.desktop)
    zapomnik_validator_test(metainfo appstreamcli appstream validate --pedantic --no-net
                            ${ZAPOMNIK_PACKAGING_DIR}/${ZAPOMNIK_APP_ID}.metainfo.xml)
endif()

# cpack -G DEB: a package for /usr whose library dependencies dpkg-shlibdeps (dpkg-dev) works out. The
# package is signed by whoever builds it: ZAPOMNIK_PACKAGER, or DEBFULLNAME and DEBEMAIL when cpack runs.
set(ZAPOMNIK_PACKAGER "" CACHE STRING "Maintainer of the Debian package, as: Name <address>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zapomnik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zapomnik developers")
if(ZAPOMNIK_PACKAGER)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZAPOMNIK_PACKAGER}")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "memory card game with a Russian interface")
# One quoted argument: a list of several would lose its semicolons when joined.
set(CPACK_PACKAGE_DESCRIPTION "Fifty cards lie face down on a board of ten by five: twenty-five pairs of
pictures. Turn two over; a matching pair leaves the board. One player races
the clock for a place among the five best; two to four players take turns.
Played with the mouse or the keyboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X11 platform plugin comes with the Qt GUI library dpkg-shlibdeps finds; the Wayland one does not.
# The fonts the interface falls back to and the sound server's client library are opened at run time,
# so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation, libpulse0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
# Read by cpack: the maintainer, the games folder, the changelog (packaging/cpack-*.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${ZAPOMNIK_PACKAGING_DIR}/cpack-options.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${ZAPOMNIK_PACKAGING_DIR}/cpack-deb-layout.cmake)
set(CPACK_ZAPOMNIK_CHANGELOG ${ZAPOMNIK_PACKAGING_DIR}/changelog)
set(CPACK_ZAPOMNIK_STRIP ${CMAKE_STRIP})
include(CPack)
