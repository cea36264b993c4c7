#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game for the browser on Debian 12: installs what is missing, cross-builds Debian's own
# qtbase for WebAssembly once into a cache outside the clone, then makes build-web/ with the page, the
# .js, the .wasm and the fonts, ready for any static web server (./play.sh --web serves it).
#   ZAPOMNIK_CACHE     where the cross-built Qt is kept (default ~/.cache/zapomnik)
#   ZAPOMNIK_QT_ONLY   1: build (or find) the cached Qt and stop
#   ZAPOMNIK_WEB_BUILD the game's build folder (default build-web)
#   JOBS               parallel jobs (default: the number of cores, at most 10)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
jobs=${JOBS:-$(($(nproc) < 10 ? $(nproc) : 10))}
cache=${ZAPOMNIK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zapomnik}
. scripts/deps.sh
. scripts/progress.sh
. scripts/qt-cross.sh

install_missing "${WEB_BUILD_PACKAGES[@]}"

# Debian's emcc runs "${EMSDK_PYTHON:-python3}" for every call; a python3 shim found first on PATH
# costs seconds a call, and Qt's configure makes hundreds.
export EMSDK_PYTHON=/usr/bin/python3
# Debian's emscripten finds its node modules there even when another node comes first on PATH.
export NODE_PATH=/usr/share/nodejs
export EMSCRIPTEN=/usr/share/emscripten
emscripten_toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

# Qt's wasm detection wants an SDK-shaped folder named by EMSDK: a config file naming the root below
# it and emcc there. A few links to Debian's emscripten make one.
emsdk=$cache/emsdk-debian
mkdir -p "$emsdk/upstream/emscripten"
printf "EMSCRIPTEN_ROOT = '/upstream/emscripten'\n" >"$emsdk/.emscripten"
for f in emcc em++ emar emranlib; do ln -sfn "/usr/bin/$f" "$emsdk/upstream/emscripten/$f"; done
ln -sfn /usr/share/emscripten/cmake "$emsdk/upstream/emscripten/cmake"
ln -sfn /usr/share/emscripten/emranlib.py "$emsdk/upstream/emscripten/emranlib.py"
export EMSDK=$emsdk

# What Qt is built with; any change here makes a new cache entry. The game needs Core, Gui and
# Widgets, without the widgets and dialogs it never shows nor style sheets; the wasm platform plugin
# draws through WebGL, so OpenGL stays. Without threads the page needs no cross-origin isolation
# headers from its server. Sized for download: -Os.
qt_options=(
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DFEATURE_optimize_size=ON -DFEATURE_thread=OFF -DFEATURE_testlib=OFF -DFEATURE_sql=OFF
    -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
    -DFEATURE_jpeg=ON -DFEATURE_system_jpeg=OFF -DFEATURE_system_png=OFF -DFEATURE_system_zlib=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_sql_sqlite=OFF -DFEATURE_textodfwriter=OFF
    -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF -DFEATURE_pdf=OFF
    -DFEATURE_style_stylesheet=OFF -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_dockwidget=OFF
    -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF -DFEATURE_fontdialog=OFF -DFEATURE_colordialog=OFF
    -DFEATURE_wizard=OFF -DFEATURE_errormessage=OFF -DFEATURE_inputdialog=OFF -DFEATURE_undocommand=OFF
    -DFEATURE_columnview=OFF -DFEATURE_dial=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_keysequenceedit=OFF
    -DFEATURE_toolbox=OFF -DFEATURE_fontcombobox=OFF -DFEATURE_systemtrayicon=OFF -DFEATURE_whatsthis=OFF
)

qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
options_hash=$(printf '%s\n' "${qt_options[@]}" | sha256sum | cut -c1-12)
qt_prefix=$cache/qt-$qt_version-wasm-$emscripten_version-$options_hash

cross_qt wasm WebAssembly "$qt_prefix" -DCMAKE_TOOLCHAIN_FILE="$emscripten_toolchain" \
    -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten "${qt_options[@]}"
[ "${ZAPOMNIK_QT_ONLY:-}" = 1 ] && exit 0

# The game, with Qt's own toolchain file chaining Debian's emscripten one. The CMake tree stays in
# <build>/cmake; <build>/ itself gets only what a web server serves.
build=${ZAPOMNIK_WEB_BUILD:-build-web}
tree=$build/cmake
# CMake reads a toolchain file only when it makes a tree: a tree made with another Qt starts anew.
[ "$(cat "$tree/zapomnik-qt-prefix" 2>/dev/null)" = "$qt_prefix" ] || rm -rf "$tree"
cmake -S . -B "$tree" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$emscripten_toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DZAPOMNIK_BUILD_TESTS=OFF -DZAPOMNIK_HARDEN=OFF >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log"; exit 1; }
rm -f "$build.configure.log"
echo "$qt_prefix" >"$tree/zapomnik-qt-prefix"
cmake --build "$tree" -j"$jobs" --target zapomnik
site=(index.html zapomnik-page.js zapomnik-page.css qtloader.js zapomnik.js zapomnik.wasm zapomnik.data)
for f in "${site[@]}"; do cp "$tree/$f" "$build/$f.new" && mv "$build/$f.new" "$build/$f"; done
echo "Web build in $build/: ${site[*]} (serve it with ./play.sh --web)"
