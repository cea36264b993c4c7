#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One whole game of the built program as a native Wayland client, played through the keyboard
# (keyboard_game.py), then the settings file it saved at its close. Weston runs as a window on an Xvfb
# display, its only window, so that the keys reach the game through the compositor, as on a desktop.
#   tests/wayland/run.sh [PROGRAM]
# Without PROGRAM it builds the Release tree (build-release/, as play.sh and the package do) and plays
# build-release/zapomnik.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/deps.sh"
. "$here/../../scripts/x-session.sh"
. "$here/../../scripts/progress.sh"
. "$here/../../scripts/wait.sh"
install_missing "${WAYLAND_TEST_PACKAGES[@]}"
if [ $# -eq 0 ]; then
    install_missing "${BUILD_PACKAGES[@]}"
    build_release
    set -- "$here/../../build-release/zapomnik"
fi
[ -x "$1" ] || { echo "not built: $1" >&2; exit 1; }
program=$(realpath "$1")
out=$(mktemp -d "${TMPDIR:-/tmp}/zapomnik-wayland.XXXXXX")
mkdir "$out/config"
pids=()
# The screenshots and logs are kept for a look when the game fails, and removed when it passes.
cleanup() {
    local rc=$?
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    stop_x_session
    keep_on_failure "$rc" "$out"
}
trap cleanup EXIT

start_x_session 1400x1100 "$out" no-wm
start_weston "$out" x11
socket=$WAYLAND_DISPLAY
# The compositor's keyboard follows the focus of its own X window.
focus_weston() { xdotool search --class "Weston Compositor" windowfocus 2>/dev/null; }
wait_for 30 "Weston's window to take the focus" focus_weston || true

QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$socket XDG_CONFIG_HOME=$out/config \
    QT_LOGGING_RULES="qt.qpa.wayland.debug=true" WAYLAND_DEBUG=client "$program" \
    >"$out/program.log" 2>&1 &
game=$!
pids+=($game)
# The start-up picture stays six seconds; the main window is up once its title starts to grow.
titled() { grep -q 'set_title("Zap")' "$out/program.log"; }
titled_or_gone() { titled || process_gone "$game"; }
wait_for 120 "the main window to show (its title in the program's log)" titled_or_gone || exit 1
titled || { echo "the game ended before its main window showed" >&2; exit 1; }
python3 "$here/keyboard_game.py" "$out"
wait_for 60 "the game to close" process_gone "$game" || exit 1
wait "$game" && echo "the game closed normally" || { echo "the game ended with status $?" >&2; exit 1; }
echo "platform: $(grep -m1 -o "Using the '[^']*' shell integration" "$out/program.log" || echo 'wayland')"
# A dock matches each window to the menu entry by its application id, the start-up picture too.
desktop_id=io.github.zapomnik.Zapomnik
ids=$(grep -o 'set_app_id("[^"]*")' "$out/program.log" | sort -u)
echo "application ids: $(echo $ids)"
[ "$ids" = "set_app_id(\"$desktop_id\")" ] || { echo "a window is not named $desktop_id" >&2; exit 1; }
ini=$out/config/zapomnik/Zpk.ini
iconv -f WINDOWS-1251 -t UTF-8 "$ini" | tr -d "\r" >"$out/Zpk.utf8.ini" # a Windows ini file: CRLF
for want in "StИгры=1" "TopИмя1=Vasya" "КРУТО!=Memory wins"; do
    grep -qx -- "$want" "$out/Zpk.utf8.ini" || { echo "the settings file lacks $want" >&2; exit 1; }
done
grep -E '^(StИгры|StХоды|StСекунд|StОчки|TopИмя1|TopОчки1|КРУТО!)=' "$out/Zpk.utf8.ini"
