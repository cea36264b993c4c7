# SPDX-License-Identifier: GPL-3.0-or-later
# How every Windows target is compiled and linked. Included from the top-level CMakeLists.txt before
# the targets.
# The wide-character Windows API throughout; nothing of the old headers' min/max macros.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
# One self-contained program: the compiler's and the C++ library's runtime are linked in, so that
# the .exe imports only the system's own DLLs. The stack protector's runtime comes with it.
add_link_options(-static $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-fstack-protector-strong>)
# The cross-built QtCore has no zstd, and Debian's resource compiler packs with it unless told.
set(CMAKE_AUTORCC_OPTIONS --no-zstd)
# Players get a stripped program; RelWithDebInfo keeps the symbols for a debugger.
add_link_options($<$<CONFIG:Release,MinSizeRel>:-s>)
# Windows 10 in the header, as in the manifest: the toolkit needs it, and an older Windows then says so
# instead of failing over a missing system DLL.
add_link_options(-Wl,--major-os-version,10 -Wl,--minor-os-version,0 -Wl,--major-subsystem-version,10
                 -Wl,--minor-subsystem-version,0)
