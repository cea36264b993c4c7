#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test headless through CTest, then the script steps that need a display, a window manager,
# another user or another build. Every step runs even when one before it failed; the summary at the end
# says what ran, what was skipped and why, and what failed, and the exit status is non-zero on a failure.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}" xvfb xauth qt6-qpa-plugins clang libclang-rt-14-dev pulseaudio pulseaudio-utils \
    desktop-file-utils appstream git dbus-daemon clang-format
mkdir -p build-test
log=build-test/test-steps.log
: >"$log"
# The Windows build's Qt takes minutes to cross-build when its cache is empty: it starts now, at low
# priority, beside the Linux build and the tests, and the Windows step waits for it.
setsid nice -n 19 env ZAPOMNIK_QT_ONLY=1 scripts/build-windows.sh >build-test/qt-windows.log 2>&1 &
qt_windows=$!
# Ended with test.sh, should that stop early; a cut-off build leaves no cache behind.
trap 'kill -- -"$qt_windows" 2>/dev/null || true' EXIT
cmake --preset test >/dev/null
cmake --build --preset test -j"$(nproc)"
# tests/lsan.supp names the few leaks of Qt's and the system's own that remain, by where they are made.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

steps_passed=() steps_failed=() steps_skipped=()
# step NAME COMMAND...: runs one script step, its output shown and kept in build-test/test-steps.log.
step() {
    local name=$1 rc=0 start=$SECONDS
    shift
    echo "=== $name"
    "$@" 2>&1 | tee -a "$log" || rc=$?
    if [ "$rc" -eq 0 ]; then
        steps_passed+=("$name ($((SECONDS - start)) s)")
    else
        steps_failed+=("$name (exit $rc)")
        echo "=== $name FAILED with exit status $rc"
    fi
}

echo "=== CTest"
ctest_rc=0
(cd build-test && ctest --output-on-failure -j"$(nproc)") | tee build-test/ctest.log || ctest_rc=$?
ctest_total=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' build-test/ctest.log)
ctest_failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of .*/\1/p' build-test/ctest.log)
if [ -z "$ctest_total" ]; then
    ctest_total=0 ctest_failed=0
    steps_failed+=("CTest (no summary; exit $ctest_rc)")
elif [ "$ctest_rc" -ne 0 ] && [ "$ctest_failed" -eq 0 ]; then
    steps_failed+=("CTest (exit $ctest_rc)")
fi
# The cases QtTest skipped inside the programs that passed, with their reasons.
ctest_skips=$(sed -n 's/^SKIP *: *//p' build-test/Testing/Temporary/LastTest.log 2>/dev/null || true)
ctest_skip_count=$(grep -c -E '^SKIP +:' build-test/Testing/Temporary/LastTest.log 2>/dev/null || true)

step "start-up under openbox, with a session bus" scripts/startup-on-x.sh build-test/zapomnik
step "start-up under openbox, without a session bus" scripts/startup-on-x.sh build-test/zapomnik no-bus
if [ "$(id -u)" -eq 0 ]; then
    step "permission cases as nobody" scripts/unprivileged-tests.sh build-test
else
    steps_skipped+=("permission cases as nobody: not root, so CTest ran them as $(id -un) already")
fi
step "windows under openbox and Weston" tests/wm/run.sh build-test
step "screen reader over AT-SPI" tests/a11y/run.sh build-test
# The sources as clang-format leaves them (.clang-format); the first file it would change fails the step.
formatted() {
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
}
step "formatting" formatted
step "licence lines" scripts/spdx-headers.sh --check
# A short run of the ini reader's fuzz target (fuzz/README.md gives the long one). Its progress lines
# go to a log; what is shown is the end of the run, or what failed: the build, or an input.
fuzz_briefly() {
    local out=build-test/fuzz-run.log rc=0
    fuzz/run.sh 30 >"$out" 2>&1 || rc=$?
    if [ "$rc" -eq 0 ]; then
        grep -E '^(stat::number_of_executed_units|Done)' "$out"
        return 0
    fi
    tail -n 40 "$out"
    if grep -q 'Test unit written to' "$out"; then
        echo "The fuzz target found a failing input: $(sed -n 's/.*Test unit written to //p' "$out" | head -n 1)"
    else
        echo "The fuzz run failed (exit $rc) without finding an input: see $out"
    fi
    return 1
}
step "fuzzing the ini reader for 30 s" fuzz_briefly
step "Debian package" scripts/check-package.sh
step "a whole game on Wayland by keyboard" tests/wayland/run.sh build-release/zapomnik
qt_windows_rc=0
wait "$qt_windows" || qt_windows_rc=$?
windows_build() {
    if [ "$qt_windows_rc" -ne 0 ]; then
        tail -n 40 build-test/qt-windows.log
        echo "Cross-building Qt for Windows failed: see build-test/qt-windows.log"
        return 1
    fi
    scripts/windows-tests.sh build-test
}
step "the Windows build, its tests under Wine and the installer's smoke test" windows_build

ctest_passed=$((ctest_total - ctest_failed))
echo
echo "Summary"
echo "  CTest: $ctest_total programs, $ctest_passed passed, $ctest_failed failed; $ctest_skip_count cases skipped inside them"
[ -n "$ctest_skips" ] && sed 's/^/    skipped: /' <<<"$ctest_skips"
grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*' build-test/ctest.log | sed 's/^/    failed: /' || true
echo "  Script steps: $((${#steps_passed[@]} + ${#steps_failed[@]})) run, ${#steps_passed[@]} passed, ${#steps_failed[@]} failed, ${#steps_skipped[@]} not run"
for s in "${steps_passed[@]}"; do echo "    passed: $s"; done
for s in "${steps_failed[@]}"; do echo "    FAILED: $s"; done
for s in "${steps_skipped[@]}"; do echo "    not run: $s"; done
echo "tests: $((ctest_passed + ${#steps_passed[@]})) passed, $((ctest_failed + ${#steps_failed[@]})) failed, ${#steps_skipped[@]} skipped"
[ "$ctest_failed" -eq 0 ] && [ ${#steps_failed[@]} -eq 0 ]
