# SPDX-License-Identifier: GPL-3.0-or-later
# How every target is compiled and linked for the browser. Included from the top-level CMakeLists.txt
# before the targets.
# The cross-built QtCore has no zstd, and Debian's resource compiler packs with it unless told.
set(CMAKE_AUTORCC_OPTIONS --no-zstd)
# Sized for download: the optimiser's size passes at the link too.
add_link_options(-Os)
option(ZAPOMNIK_WEB_ASYNCIFY "Let the browser build wait inside nested event loops (larger and slower)" OFF)
if(ZAPOMNIK_WEB_ASYNCIFY)
    add_link_options("SHELL:-s ASYNCIFY")
endif()
