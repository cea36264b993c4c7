#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test headless through CTest, then the script steps that need a display, a window manager,
# another user or another build. Every step runs even when one before it failed; the summary at the end
# says what ran, what was skipped and why, and what failed, and the exit status is non-zero on a failure.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
. scripts/progress.sh
mkdir -p build-test
log=build-test/test-steps.log
: >"$log"
# apt's and dpkg's output, of every install round of the run.
export ZAPOMNIK_APT_LOG=$PWD/build-test/apt.log
cache=${ZAPOMNIK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zapomnik}
# Work folders of cross-builds that were cut off outright (their builder is gone).
remove_stale_work_folders "$cache"/qt-build.* "$cache"/qt-wasm-build.*

# Everything the run needs, installed up front in one round.
packages=("${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${STARTUP_TEST_PACKAGES[@]}"
    "${WM_TEST_PACKAGES[@]}" "${A11Y_TEST_PACKAGES[@]}" "${PACKAGE_CHECK_PACKAGES[@]}" "${WAYLAND_TEST_PACKAGES[@]}"
    "${WINDOWS_BUILD_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}" "${WEB_BUILD_PACKAGES[@]}"
    "${WEB_TEST_PACKAGES[@]}")
# Debian's qtbase source for the cross-builds, when a Qt is not in the cache yet: its deb-src entry is
# written first, so that the one update of the lists takes it in.
qt_cached() { compgen -G "$cache/qt-*-$1-*/lib/cmake/Qt6/qt.toolchain.cmake" >/dev/null; }
qt_source=
if ! qt_cached mingw || ! qt_cached wasm; then
    qt_source=yes
    add_deb_src_entry
fi
install_for "the build, the tests and every step" "${packages[@]}"
[ -z "$qt_source" ] || ensure_deb_src

# The two cross-builds of Qt take many minutes when the cache is empty: they start now, beside the
# Linux build, and the Windows and web steps wait for them. They yield to the Linux build, which the
# tests wait for, and run at normal priority once it is done; a user who is not root could not raise
# them back, so they start at normal priority there.
cross_nice=0
[ "$(id -u)" -eq 0 ] && cross_nice=10
cross_builds=()
# Each in a process group of its own, to be stopped whole; its exit status goes to build-test/qt-NAME.status.
start_cross_build() {
    local name=$1 script=$2
    rm -f "build-test/qt-$name.status"
    setsid bash -c 'nice -n "$1" env ZAPOMNIK_QT_ONLY=1 "$2"; echo $? >"$3"' cross-build "$cross_nice" "$script" \
        "build-test/qt-$name.status" >"build-test/qt-$name.log" 2>&1 &
    cross_builds+=($!)
}
start_cross_build windows scripts/build-windows.sh
qt_windows=${cross_builds[-1]}
start_cross_build web scripts/build-web.sh
qt_web=${cross_builds[-1]}
# Ended with test.sh, should that stop early; a cut-off build leaves no work folder behind.
trap 'for b in "${cross_builds[@]}"; do kill -- -"$b" 2>/dev/null || true; done' EXIT

echo "=== the Linux build, with the sanitizers (build-test/)"
# A failed build goes to the summary: CTest and the steps that run its programs do not run (the tree
# holds older ones), the other steps do.
linux_build_failed=
if ! cmake --preset test >build-test/configure.log 2>&1; then
    cat build-test/configure.log
    linux_build_failed="the Linux build, with the sanitizers (configuring; build-test/configure.log)"
else
    rc=0
    run_with_progress "building build-test" build-test/build.log cmake --build --preset test -j"$(nproc)" || rc=$?
    [ "$rc" -eq 0 ] || linux_build_failed="the Linux build, with the sanitizers (exit $rc; build-test/build.log)"
fi
if [ "$cross_nice" -ne 0 ]; then
    for b in "${cross_builds[@]}"; do renice -n 0 -g "$b" >/dev/null 2>&1 || true; done
fi
# tests/lsan.supp names the few leaks of Qt's and the system's own that remain, by where they are made.
# The script steps run the sanitizer build with these; CTest takes the same from its test preset.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

steps_passed=() steps_failed=() steps_skipped=()
# step NAME COMMAND...: runs one script step. Its output goes to build-test/test-steps.log; the
# terminal gets its progress and install lines, its time, and on a failure the end of what it said.
step() {
    local name=$1 rc=0 start=$SECONDS from
    shift
    echo "=== $name"
    echo "=== $name" >>"$log"
    from=$(($(wc -l <"$log") + 1))
    set +e
    "$@" 2>&1 | tee -a "$log" | grep --line-buffered -E '^(progress: |installing [0-9]+ packages|adding a deb-src)'
    rc=${PIPESTATUS[0]}
    set -e
    if [ "$rc" -eq 0 ]; then
        steps_passed+=("$name ($((SECONDS - start)) s)")
        echo "    passed in $((SECONDS - start)) s"
    else
        steps_failed+=("$name (exit $rc)")
        tail -n +"$from" "$log" | tail -n 40 | sed 's/^/    /'
        echo "=== $name FAILED with exit status $rc (its whole output: $log)"
    fi
}
# linux_step NAME COMMAND...: a step that runs the programs of the Linux build, so only when it built.
linux_step() {
    if [ -z "$linux_build_failed" ]; then
        step "$@"
    else
        steps_skipped+=("$1: the Linux build failed")
    fi
}

ctest_total=0 ctest_failed=0 ctest_skips='' ctest_skip_count=0
if [ -n "$linux_build_failed" ]; then
    steps_failed+=("$linux_build_failed")
else
    echo "=== CTest"
    # The terminal gets each program's result, not the line of its start.
    set +e
    ctest --preset test -j"$(nproc)" | tee build-test/ctest.log | grep -v '^ *Start  *[0-9]*:'
    ctest_rc=${PIPESTATUS[0]}
    set -e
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
fi

linux_step "start-up under openbox, with a session bus" scripts/startup-on-x.sh build-test/zapomnik
linux_step "start-up under openbox, without a session bus" scripts/startup-on-x.sh build-test/zapomnik no-bus
if [ "$(id -u)" -eq 0 ]; then
    linux_step "permission cases as nobody" scripts/unprivileged-tests.sh build-test
else
    steps_skipped+=("permission cases as nobody: not root, so CTest ran them as $(id -un) already")
fi
linux_step "windows under openbox and Weston" tests/wm/run.sh build-test
linux_step "screen reader over AT-SPI" tests/a11y/run.sh build-test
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
# The game of the Release build, build-release/, which the script builds (the package step has, already).
step "a whole game on Wayland by keyboard" tests/wayland/run.sh
# cross_built NAME PID WORK: waits for a cross-build of Qt started at the beginning, saying how far its
# work folders' build is.
cross_built() {
    local name=$1 pid=$2 work=$3 rc
    wait_with_progress "waiting for Qt for $name (build-test/qt-$name.log)" "$pid" "$cache/$work.*/build.log"
    rc=$(cat "build-test/qt-$name.status" 2>/dev/null || echo "no status")
    [ "$rc" = 0 ] && return 0
    tail -n 40 "build-test/qt-$name.log"
    echo "Cross-building Qt for $name failed ($rc): see build-test/qt-$name.log"
    return 1
}
windows_build() {
    cross_built windows "$qt_windows" qt-build && scripts/windows-tests.sh build-test
}
# Both read the records the browser and Windows games save with the Linux build's settingsdump.
linux_step "the Windows build, its tests under Wine and the installer's smoke test" windows_build
web_build() {
    cross_built web "$qt_web" qt-wasm-build && scripts/web-tests.sh build-test
}
linux_step "the web build and its tests in a headless browser" web_build

ctest_passed=$((ctest_total - ctest_failed))
echo
echo "Summary"
if [ -n "$linux_build_failed" ]; then
    echo "  CTest: not run, the Linux build failed"
else
    echo "  CTest: $ctest_total programs, $ctest_passed passed, $ctest_failed failed; $ctest_skip_count cases skipped inside them"
    [ -n "$ctest_skips" ] && sed 's/^/    skipped: /' <<<"$ctest_skips"
    grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*' build-test/ctest.log | sed 's/^/    failed: /' || true
fi
echo "  Script steps: $((${#steps_passed[@]} + ${#steps_failed[@]})) run, ${#steps_passed[@]} passed, ${#steps_failed[@]} failed, ${#steps_skipped[@]} not run"
for s in "${steps_passed[@]}"; do echo "    passed: $s"; done
for s in "${steps_failed[@]}"; do echo "    FAILED: $s"; done
for s in "${steps_skipped[@]}"; do echo "    not run: $s"; done
# The closing line counts the test programs and the steps that ran together, in the plain form that CI
# reads ("N passed, N failed"); the steps that did not run are counted on the line above, not here.
echo "tests: $((ctest_passed + ${#steps_passed[@]})) passed, $((ctest_failed + ${#steps_failed[@]})) failed"
[ "$ctest_failed" -eq 0 ] && [ ${#steps_failed[@]} -eq 0 ]
