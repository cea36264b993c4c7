#!/usr/bin/env bash
# Installs what is missing, builds a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test headless through CTest.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}" xvfb xauth qt6-qpa-plugins
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DZAPOMNIK_SANITIZE=ON >/dev/null
cmake --build build-test -j"$(nproc)"
# Leaks reported inside Qt's and the system's own libraries are theirs, not ours.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-test
ctest --output-on-failure -j"$(nproc)"
