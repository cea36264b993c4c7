# Desktop integration and the Debian package. Included from the top-level CMakeLists.txt after every
# target exists; the program and its sounds are installed by ui/CMakeLists.txt.
set(ZAPOMNIK_APP_ID io.github.zapomnik.Zapomnik)
set(ZAPOMNIK_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

install(FILES ${ZAPOMNIK_PACKAGING_DIR}/${ZAPOMNIK_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${ZAPOMNIK_PACKAGING_DIR}/${ZAPOMNIK_APP_ID}.metainfo.xml DESTINATION share/metainfo)
# The icon in the sizes the desktop menus and launchers ask for; resources/icon.png is the 32 px one.
foreach(size 16 32 48 64 128 256)
    if(size EQUAL 32)
        set(icon ${CMAKE_SOURCE_DIR}/resources/icon.png)
    else()
        set(icon ${CMAKE_SOURCE_DIR}/resources/icon-${size}.png)
    endif()
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${ZAPOMNIK_APP_ID}.png)
endforeach()
# The screenshot the metainfo file shows, kept with the program's data for software centres offline.
install(FILES ${CMAKE_SOURCE_DIR}/docs/screenshot.png DESTINATION share/zapomnik)

if(ZAPOMNIK_BUILD_TESTS)
    # The install test installs this very build into a temporary prefix.
    if(TARGET ui_tst_install)
        target_compile_definitions(ui_tst_install PRIVATE ZAPOMNIK_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                                          ZAPOMNIK_CMAKE="${CMAKE_COMMAND}"
                                                          ZAPOMNIK_APP_ID="${ZAPOMNIK_APP_ID}")
    endif()
    find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
    if(DESKTOP_FILE_VALIDATE)
        add_test(NAME packaging/desktop-file
                 COMMAND ${DESKTOP_FILE_VALIDATE} ${ZAPOMNIK_PACKAGING_DIR}/${ZAPOMNIK_APP_ID}.desktop)
    endif()
    find_program(APPSTREAMCLI appstreamcli)
    if(APPSTREAMCLI)
        add_test(NAME packaging/metainfo
                 COMMAND ${APPSTREAMCLI} validate --no-net ${ZAPOMNIK_PACKAGING_DIR}/${ZAPOMNIK_APP_ID}.metainfo.xml)
    endif()
endif()

# cpack -G DEB: a package for /usr whose library dependencies dpkg-shlibdeps (dpkg-dev) works out.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zapomnik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zapomnik developers")
set(CPACK_PACKAGE_CONTACT "The Zapomnik developers <zapomnik@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "memory card game with a Russian interface")
set(CPACK_PACKAGE_DESCRIPTION
    "Fifty cards lie face down on a board of ten by five: twenty-five pairs of pictures.\nTurn two over; a matching pair leaves the board. One player races the clock for a\nplace among the five best; two to four players take turns. Mouse or keyboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X11 platform plugin comes with the Qt libraries dpkg-shlibdeps finds; the fonts the interface falls
# back to and the sound server's client library are opened at run time, so it cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation, libpulse0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins")
set(CPACK_STRIP_FILES ON)
include(CPack)
