#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes docs/screenshot.png: the main window on a fresh board with two cards turned up, under openbox on
# a private Xvfb display, with a settings folder of its own so no one's records show.
#
#   tools/screenshot.sh <the zapomnik program> <output png>
set -euo pipefail
. "$(dirname "$0")/../scripts/deps.sh"
. "$(dirname "$0")/../scripts/x-session.sh"
install_missing xvfb openbox x11-utils xdotool imagemagick dbus-daemon
program=$(realpath "${1:?usage: screenshot.sh <program> <output png>}")
output=${2:?usage: screenshot.sh <program> <output png>}
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    stop_x_session
    rm -rf "$work"
}
trap cleanup EXIT

start_x_session 800x600 "$work"
display=$DISPLAY
(cd "$work" && DISPLAY=$display XDG_CONFIG_HOME=$work/config ASAN_OPTIONS=detect_leaks=0 "$program") &
pids+=($!)
# The start-up picture stays for six seconds before the main window shows.
window=
for _ in $(seq 1 40); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name '^Zapomnik$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && [ "$(DISPLAY=$display xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')" != "355x491" ] && break
    window=
    sleep 0.5
done
[ -n "$window" ] || { echo "The main window did not show" >&2; exit 1; }
sleep 1
board=$window
# Two cards, the third of the second row and the eighth of the fourth. Cells are 54 px from the board's
# corner, 5 px in and 12 px below the menu bar; the client area below the menu bar is 339 px high.
menu=$(($(DISPLAY=$display xdotool getwindowgeometry "$board" | awk -F'[ x]+' '/Geometry/ { print $4 }') - 339))
for cell in "2 1" "7 3"; do
    read -r col row <<<"$cell"
    DISPLAY=$display xdotool mousemove --window "$board" $((5 + col * 54 + 27)) $((menu + 12 + row * 54 + 27)) click 1
    sleep 0.3
done
DISPLAY=$display xdotool mousemove --window "$board" 600 400
sleep 3
DISPLAY=$display import -window "$board" "$output"
