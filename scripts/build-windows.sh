#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows game on Debian 12: installs what is missing, cross-builds Debian's own qtbase
# static once into a cache outside the clone, then makes build-windows/ with the .exe, a portable zip
# and the installer. With --tests it also builds the tests for Windows (run them with
# scripts/windows-tests.sh).
#   ZAPOMNIK_CACHE  where the cross-built Qt is kept (default ~/.cache/zapomnik)
#   JOBS            parallel jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
tests=OFF
[ "${1:-}" = --tests ] && tests=ON
jobs=${JOBS:-$(nproc)}
cache=${ZAPOMNIK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zapomnik}
. scripts/deps.sh
. scripts/progress.sh
. scripts/qt-cross.sh

install_missing "${WINDOWS_BUILD_PACKAGES[@]}"

# What Qt is built with; any change here makes a new cache entry. The dfsg source has no wintab, so
# no tablet events; OpenGL off needs the dynamic GL loader off too; without Direct2D the DirectWrite 3
# font database would be left half linked; the game and the tests need Core, Gui, Widgets and Test.
qt_options=(
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DFEATURE_static_runtime=ON -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_opengl=OFF
    -DINPUT_opengl=no -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_jpeg=ON
    -DFEATURE_ico=ON -DFEATURE_gif=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF -DFEATURE_sql_sqlite=OFF
)

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
mingw_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
options_hash=$( (printf '%s\n' "${qt_options[@]}"; cat packaging/windows/mingw-w64.cmake) | sha256sum | cut -c1-12)
qt_prefix=$cache/qt-$qt_version-mingw-$mingw_version-$options_hash

cross_qt windows Windows "$qt_prefix" -DCMAKE_TOOLCHAIN_FILE="$src/packaging/windows/mingw-w64.cmake" \
    "${qt_options[@]}"
[ "${ZAPOMNIK_QT_ONLY:-}" = 1 ] && exit 0

# The game, with Qt's own toolchain file chaining ours.
build=${ZAPOMNIK_WINDOWS_BUILD:-build-windows}
cmake -S . -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$src/packaging/windows/mingw-w64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$src/tests/windows/wine-test.sh" \
    -DZAPOMNIK_BUILD_TESTS="$tests" >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
rm -f "$build.configure.log"
targets=(zapomnik portable installer)
[ "$tests" = ON ] && targets=(all portable installer)
cmake --build "$build" -j"$jobs" --target "${targets[@]}"
echo "Windows build in $build/: zapomnik.exe, $(cd "$build" && ls Zapomnik-*-portable.zip Zapomnik-*-setup.exe | tr '\n' ' ')"
