# SPDX-License-Identifier: GPL-3.0-or-later
# The warnings of every C++ target of ours (the game, its tests, benchmarks, tools and fuzz target).
# Qt's and the system's headers come in through imported targets as system includes, so they are not
# warned about. Each flag is taken only when the compiler knows it: clang (the web build's emcc
# included) has no -Wduplicated-cond or -Wlogical-op.
include(CheckCXXCompilerFlag)

option(ZAPOMNIK_WERROR "Treat compiler warnings as errors (the test preset, so CI fails on a new one)" OFF)

set(zapomnik_warnings -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-qual -Wundef
    -Wpedantic -Wimplicit-fallthrough -Wduplicated-cond -Wlogical-op -Wnull-dereference)
foreach(flag ${zapomnik_warnings})
    string(MAKE_C_IDENTIFIER "ZAPOMNIK_HAS${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known})
        add_compile_options(${flag})
    endif()
endforeach()
if(ZAPOMNIK_WERROR)
    add_compile_options(-Werror)
endif()
