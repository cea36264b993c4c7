# SPDX-License-Identifier: GPL-3.0-or-later
# What the Windows build adds to the program: its icon, version and manifest, and the two things a
# player downloads, a portable zip and the installer. Included from the top-level CMakeLists.txt after
# every target exists; scripts/build-windows.sh drives it.
set(ZAPOMNIK_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ZAPOMNIK_WINDOWS_OUT ${CMAKE_BINARY_DIR}/windows)
set(ZAPOMNIK_RC_VERSION ${PROJECT_VERSION}.0)
string(REPLACE . , ZAPOMNIK_RC_COMMAS ${ZAPOMNIK_RC_VERSION})
set(ZAPOMNIK_ICO ${ZAPOMNIK_WINDOWS_OUT}/zapomnik.ico)
set(ZAPOMNIK_MANIFEST ${ZAPOMNIK_WINDOWS_OUT}/zapomnik.manifest)
set(ZAPOMNIK_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)

find_program(PERL perl REQUIRED)
set(icons)
foreach(size 16 24 32 48 64 128 256)
    if(size EQUAL 32)
        list(APPEND icons ${size}:${CMAKE_SOURCE_DIR}/resources/icon.png)
    else()
        list(APPEND icons ${size}:${CMAKE_SOURCE_DIR}/resources/icon-${size}.png)
    endif()
endforeach()
string(REGEX REPLACE "[0-9]+:" "" icon_files "${icons}")
add_custom_command(OUTPUT ${ZAPOMNIK_ICO}
                   COMMAND ${PERL} ${ZAPOMNIK_WINDOWS_DIR}/make-ico.pl ${ZAPOMNIK_ICO} ${icons}
                   DEPENDS ${ZAPOMNIK_WINDOWS_DIR}/make-ico.pl ${icon_files} VERBATIM)
add_custom_target(zapomnik_icon DEPENDS ${ZAPOMNIK_ICO})
configure_file(${ZAPOMNIK_WINDOWS_DIR}/zapomnik.manifest ${ZAPOMNIK_MANIFEST} @ONLY)
configure_file(${ZAPOMNIK_WINDOWS_DIR}/zapomnik.rc.in ${ZAPOMNIK_WINDOWS_OUT}/zapomnik.rc @ONLY)
set_source_files_properties(${ZAPOMNIK_WINDOWS_OUT}/zapomnik.rc DIRECTORY ${CMAKE_SOURCE_DIR}/ui
                            PROPERTIES OBJECT_DEPENDS "${ZAPOMNIK_ICO};${ZAPOMNIK_MANIFEST}")
target_sources(zapomnik PRIVATE ${ZAPOMNIK_WINDOWS_OUT}/zapomnik.rc)
add_dependencies(zapomnik zapomnik_icon)
set_target_properties(zapomnik PROPERTIES WIN32_EXECUTABLE ON)

# The portable zip: the program with its sounds beside it, where it looks for them.
set(ZAPOMNIK_ZIP ${CMAKE_BINARY_DIR}/Zapomnik-${PROJECT_VERSION}-portable.zip)
set(stage ${ZAPOMNIK_WINDOWS_OUT}/zip/Zapomnik)
file(GLOB ZAPOMNIK_WINDOWS_SOUNDS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/sounds/*.wav)
add_custom_command(OUTPUT ${ZAPOMNIK_ZIP}
                   COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/sounds
                   COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zapomnik> ${stage}/
                   COMMAND ${CMAKE_COMMAND} -E copy ${ZAPOMNIK_LICENSE} ${stage}/LICENSE.txt
                   COMMAND ${CMAKE_COMMAND} -E copy ${ZAPOMNIK_WINDOWS_SOUNDS} ${stage}/sounds/
                   COMMAND ${CMAKE_COMMAND} -E rm -f ${ZAPOMNIK_ZIP}
                   COMMAND ${CMAKE_COMMAND} -E chdir ${ZAPOMNIK_WINDOWS_OUT}/zip
                           ${CMAKE_COMMAND} -E tar cf ${ZAPOMNIK_ZIP} --format=zip Zapomnik
                   DEPENDS zapomnik ${ZAPOMNIK_WINDOWS_SOUNDS} ${ZAPOMNIK_LICENSE} VERBATIM)
add_custom_target(portable DEPENDS ${ZAPOMNIK_ZIP})

# The installer, made by NSIS's makensis.
find_program(MAKENSIS makensis)
if(MAKENSIS)
    set(ZAPOMNIK_INSTALLER ${CMAKE_BINARY_DIR}/Zapomnik-${PROJECT_VERSION}-setup.exe)
    add_custom_command(OUTPUT ${ZAPOMNIK_INSTALLER}
                       COMMAND ${CMAKE_COMMAND} -DMAKENSIS=${MAKENSIS} -DIN=${ZAPOMNIK_WINDOWS_DIR}/installer.nsi.in
                               -DOUT=${ZAPOMNIK_WINDOWS_OUT}/installer.nsi -DPROJECT_VERSION=${PROJECT_VERSION}
                               -DZAPOMNIK_RC_VERSION=${ZAPOMNIK_RC_VERSION} -DZAPOMNIK_INSTALLER=${ZAPOMNIK_INSTALLER}
                               -DZAPOMNIK_ICO=${ZAPOMNIK_ICO} -DZAPOMNIK_LICENSE=${ZAPOMNIK_LICENSE}
                               -DZAPOMNIK_EXE=$<TARGET_FILE:zapomnik> -DZAPOMNIK_SOUNDS=${CMAKE_SOURCE_DIR}/resources/sounds
                               -P ${ZAPOMNIK_WINDOWS_DIR}/make-installer.cmake
                       DEPENDS zapomnik ${ZAPOMNIK_ICO} ${ZAPOMNIK_WINDOWS_SOUNDS} ${ZAPOMNIK_LICENSE}
                               ${ZAPOMNIK_WINDOWS_DIR}/installer.nsi.in ${ZAPOMNIK_WINDOWS_DIR}/make-installer.cmake
                       VERBATIM)
    add_custom_target(installer DEPENDS ${ZAPOMNIK_INSTALLER})
endif()
