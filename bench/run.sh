#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the table of figures. Run from anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}" xvfb xauth qt6-qpa-plugins
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DZAPOMNIK_BUILD_TESTS=OFF -DZAPOMNIK_BUILD_BENCH=ON \
    -DZAPOMNIK_SANITIZE=OFF -DZAPOMNIK_SPLASH_MS=0 >/dev/null
cmake --build build-bench -j"$(nproc)" >/dev/null
# A real X server, so that the windows are mapped, exposed and flushed as on a desktop.
exec xvfb-run -a -s "-screen 0 1024x768x24" build-bench/bench/zapomnik-bench
