#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in Release and prints the table of figures. Run from anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
# valgrind counts the instructions to the first paint, xdotool presses Alt+F4 for the exit, lmemory is the
# peer beside which the game is measured, libjpeg's headers build the comparison of the picture formats.
install_missing "${BUILD_PACKAGES[@]}" xvfb xauth qt6-qpa-plugins openbox pulseaudio valgrind xdotool lmemory \
    libjpeg62-turbo-dev
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZAPOMNIK_BUILD_TESTS=OFF -DZAPOMNIK_BUILD_BENCH=ON \
    -DZAPOMNIK_SANITIZE=OFF -DZAPOMNIK_SPLASH_MS=0 >/dev/null
cmake --build build-bench -j"$(nproc)" >/dev/null
# A real X server with a window manager, so that the windows are mapped, exposed, flushed and activated
# as on a desktop, and a private sound server with a null sink, so that the sounds really play.
BENCH_SOUND_PACKAGES=$(bench/packages.sh libpulse0) \
    xvfb-run -a -s "-screen 0 1024x768x24" bench/session.sh build-bench/bench/zapomnik-bench
echo
echo "The start-up picture's formats (its bytes, decoded bytes, time to a pixmap ready to paint):"
QT_QPA_PLATFORM=offscreen build-bench/bench/bench-splash-formats
