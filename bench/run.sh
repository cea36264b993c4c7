#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in Release and prints the table of figures. Run from anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
# valgrind counts the instructions to the first paint, xdotool presses Alt+F4 for the exit, lmemory is the
# peer beside which the game is measured, libjpeg's headers build the comparison of the picture formats.
install_missing "${BUILD_PACKAGES[@]}" xvfb x11-utils qt6-qpa-plugins openbox pulseaudio valgrind xdotool lmemory \
    libjpeg62-turbo-dev
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" >/dev/null
# A real X server with a window manager, so that the windows are mapped, exposed, flushed and activated
# as on a desktop, and a private sound server with a null sink, so that the sounds really play. No
# session bus, as the figures were always taken.
. scripts/x-session.sh
work=$(mktemp -d)
trap 'stop_x_session; rm -rf "$work"' EXIT
start_x_session 1024x768 "$work" no-bus
start_sound_server "$work"
BENCH_SOUND_PACKAGES=$(bench/packages.sh libpulse0) build-bench/bench/zapomnik-bench
echo
echo "The start-up picture's formats (its bytes, decoded bytes, time to a pixmap ready to paint):"
QT_QPA_PLATFORM=offscreen build-bench/bench/bench-splash-formats
echo; echo "An arrow key to the board's accessibility events, under a session bus with the accessibility bus:"
dbus-run-session -- sh -c 'dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null && build-bench/bench/bench-keyspeech 400' || echo '(not measured: it needs at-spi2-core)'
