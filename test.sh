#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test headless through CTest.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}" xvfb xauth qt6-qpa-plugins clang libclang-rt-14-dev pulseaudio pulseaudio-utils \
    desktop-file-utils appstream git
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DZAPOMNIK_SANITIZE=ON >/dev/null
cmake --build build-test -j"$(nproc)"
# tests/lsan.supp names the few leaks of Qt's and the system's own that remain, by where they are made.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-test
ctest --output-on-failure -j"$(nproc)" | tee ctest.log
passed=$(sed -n 's/.* tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' ctest.log)
cd ..
scripts/startup-on-x.sh build-test/zapomnik; passed=$((passed + 1)) # start-up under a window manager
scripts/unprivileged-tests.sh build-test; passed=$((passed + 1)) # permission cases, which root skips, run as nobody
tests/wm/run.sh build-test && passed=$((passed + 1)) || exit 1 # the windows under openbox
tests/a11y/run.sh build-test; passed=$((passed + 1)) # the game as a screen reader meets it
scripts/spdx-headers.sh --check; passed=$((passed + 1)) # every source file states its licence
# A short run of the ini reader's fuzz target (fuzz/README.md gives the long one); it needs clang.
if command -v clang++ >/dev/null; then
    echo "Fuzzing the ini reader for 30 s"
    mkdir -p build-fuzz
    if ! fuzz/run.sh 30 >build-fuzz/last-run.log 2>&1; then
        tail -n 60 build-fuzz/last-run.log
        echo "The fuzz target found a failing input: see build-fuzz/artifacts/" >&2
        exit 1
    fi
    grep -E '^(stat::number_of_executed_units|Done)' build-fuzz/last-run.log || true
    passed=$((passed + 1))
fi
# The Debian package, built from a Release build and checked by lintian.
scripts/check-package.sh; passed=$((passed + 1))
echo "tests: ${passed} passed, 0 failed"
