# SPDX-License-Identifier: GPL-3.0-or-later
# What the browser build adds to the program: the records folder kept in the browser's storage, the
# sounds as a data file beside the program, the desktop's face, and the page. Included from the
# top-level CMakeLists.txt after every target exists; scripts/build-web.sh drives it.
set(ZAPOMNIK_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
# The page's own script runs before the program: it mounts the records folder and fills it from the
# browser's storage before main() starts, and starts sound at the first gesture.
set(ZAPOMNIK_WEB_PRE_JS ${ZAPOMNIK_WEB_DIR}/zapomnik-pre.js)
target_link_options(zapomnik PRIVATE -lidbfs.js "SHELL:--pre-js ${ZAPOMNIK_WEB_PRE_JS}"
                    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/sounds@/bin/sounds")
set_property(TARGET zapomnik APPEND PROPERTY LINK_DEPENDS ${ZAPOMNIK_WEB_PRE_JS} ${SOUND_FILES})

# The desktop layout is fitted to the face that Qt picks there for the game's font, Liberation Sans;
# the browser gets the same face instead of the wider DejaVu that Qt brings.
set(ZAPOMNIK_WEB_FONT_DIR /usr/share/fonts/truetype/liberation)
target_sources(zapomnik PRIVATE ${CMAKE_SOURCE_DIR}/ui/platform/web/fonts_web.cpp
                                ${CMAKE_SOURCE_DIR}/ui/app/web/page_web.cpp)
qt_add_resources(zapomnik webfonts PREFIX /web/fonts BASE ${ZAPOMNIK_WEB_FONT_DIR}
                 FILES ${ZAPOMNIK_WEB_FONT_DIR}/LiberationSans-Regular.ttf
                       ${ZAPOMNIK_WEB_FONT_DIR}/LiberationSans-Bold.ttf)

# The page and what it loads, beside the program.
foreach(f index.html zapomnik-page.js zapomnik-page.css)
    configure_file(${ZAPOMNIK_WEB_DIR}/${f} ${CMAKE_BINARY_DIR}/${f} COPYONLY)
endforeach()
