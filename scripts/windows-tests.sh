#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows game and its tests (scripts/build-windows.sh, reusing the cached Qt) and runs them
# under Wine: the CTest suite on an X display of its own, then the installer's smoke test and the
# records read by both builds. Exits non-zero when anything fails.
#   scripts/windows-tests.sh [linux build folder]   (default build-test, for the shared records check)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
linux_build=${1:-build-test}
. scripts/deps.sh
. scripts/x-session.sh
. scripts/progress.sh
install_missing "${WINDOWS_BUILD_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"
build=$src/build-windows
mkdir -p "$build"
run_with_progress "building the Windows game and its tests" "$build/build-script.log" scripts/build-windows.sh --tests
export WINE=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver WINEDEBUG=-all
# No Mono or Gecko download at the prefix's creation: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
cleanup() {
    local rc=$?
    [ -n "${WINEPREFIX:-}" ] && "$WINESERVER" -k 2>/dev/null || true
    stop_x_session
    keep_on_failure "$rc" "$work"
}
trap cleanup EXIT
start_x_session 1280x1024 "$work"

# The tests' own prefix, made afresh for every run.
export WINEPREFIX=$work/prefix
"$WINE" wineboot -i >"$work/wineboot.log" 2>&1
# The Windows the program declares; Debian's Wine makes a prefix report Windows 7.
"$WINE" winecfg -v win10 >>"$work/wineboot.log" 2>&1
"$WINESERVER" -w
(cd "$build" && ctest --output-on-failure -j"${JOBS:-$(nproc)}") || exit 1
"$WINESERVER" -k || true

tests/windows/smoke.sh "$build" "$src/$linux_build"
