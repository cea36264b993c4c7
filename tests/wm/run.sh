#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the window tests under a real window manager: openbox on its own Xvfb display (1280 x 1024),
# as a player's desktop would frame the windows; then the close under Wayland, in a headless weston.
# Usage: tests/wm/run.sh <build directory>
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build-test}")
. scripts/deps.sh
. scripts/x-session.sh
install_missing "${WM_TEST_PACKAGES[@]}"

work=$(mktemp -d)
cleanup() {
    stop_x_session
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_x_session 1280x1024 "$work"

echo "Window tests under openbox on $DISPLAY"
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb
if ! "$build/tests/wm_tst_wm_windows" >"$work/result.log" 2>&1; then
    cat "$work/result.log"
    echo "The window tests under openbox failed" >&2
    exit 1
fi
grep -E '^(QINFO.*fade-out|Totals)' "$work/result.log" | sed 's/^QINFO *: *//'

echo "Game windows sharing one records file under openbox"
# ZAPOMNIK_WM_RECORDS_ROUNDS=100 makes the long run.
if ! XDG_STATE_HOME="$work/state" "$build/tests/wm_tst_wm_records" >"$work/records.log" 2>&1; then
    cat "$work/records.log"
    echo "The shared records test failed" >&2
    exit 1
fi
grep -E '^(QINFO|Totals)' "$work/records.log" | sed 's/^QINFO *: *WmRecordsTest::[a-zA-Z]*//'

echo "Closing under Wayland (headless weston)"
start_weston "$work"
# Qt's window decoration plugin leaves an allocation behind when it is unloaded; decorations play no
# part in this test.
if ! QT_QPA_PLATFORM=wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1 "$build/tests/wm_tst_wayland_fade" \
    >"$work/wayland.log" 2>&1; then
    cat "$work/wayland.log" "$work/weston.log"
    echo "The close under Wayland failed" >&2
    exit 1
fi
grep -E '^Totals' "$work/wayland.log"
