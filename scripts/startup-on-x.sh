#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up as a player meets it, on an X server under a window manager: a settings file the game cannot
# read is reported in a box stacked above the splash, the main window shows once the splash has gone,
# and closing it ends the program normally, with the file written. It runs with a session bus of its
# own, as on a desktop; with no-bus, with none, as in an SSH login or a container.
#   scripts/startup-on-x.sh [program [no-bus]]        default build-test/zapomnik
set -euo pipefail
self=$(realpath "$0")
args=("$@")
cd "$(dirname "$0")/.."
. scripts/deps.sh
. scripts/x-session.sh
. scripts/progress.sh
. scripts/wait.sh
install_missing "${STARTUP_TEST_PACKAGES[@]}"
program=$(realpath "${1:-build-test/zapomnik}")
work=$(mktemp -d)
pids=()
cleanup() {
    local rc=$?
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    stop_x_session
    keep_on_failure "$rc" "$work"
}
trap cleanup EXIT
fail() {
    echo "startup-on-x: $*" >&2
    exit 1
}

bus=${2:-bus}
if [ "$bus" = no-bus ]; then
    start_x_session 1280x1024 "$work" no-bus || fail "no X session"
else
    start_x_session 1280x1024 "$work" || fail "no X session"
fi
# Without a bus libdbus keeps a buffer (tests/lsan.supp); libdbus has no frame pointers, so only the
# slow unwinder sees the named frame that the suppression gives.
[ "$bus" = no-bus ] && export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"

mkdir -p "$work/config/zapomnik"
printf '[\xd1\xf2\xe0\xf2\xe8\xf1\xf2\xe8\xea\xe0]\r\nSt\xc8\xe3\xf0\xfb=abc\r\n' >"$work/config/zapomnik/Zpk.ini"
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$program" >"$work/out.log" 2>&1 &
game=$!
pids+=($game)

# The program's mapped top-level windows, bottom to top: "<id> <kind> <title>" per line.
windows() {
    local id kind
    for id in $(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | grep -o '0x[0-9a-f]*'); do
        case "$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null)" in
        *SPLASH*) kind=splash ;;
        *DIALOG*) kind=dialog ;;
        *NORMAL*) kind=window ;;
        *) kind=other ;; # a window on its way out has lost its properties already
        esac
        echo "$id $kind $(xprop -id "$id" _NET_WM_NAME 2>/dev/null | sed 's/^[^"]*"//; s/"$//')"
    done
}

# Each wait below gives the program two minutes: a loaded machine may be slow, a broken program never
# gets there.
stack=""
splash_and_box_shown() {
    stack=$(windows)
    grep -q ' splash' <<<"$stack" && grep -q ' dialog Zapomnik' <<<"$stack"
}
wait_for 120 "the splash and the error box" splash_and_box_shown || true
grep -q ' splash' <<<"$stack" || fail "no splash; windows: $stack"
grep -q ' dialog Zapomnik' <<<"$stack" || fail "no error box; windows: $stack"
[ "$(tail -n 1 <<<"$stack" | cut -d' ' -f2)" = dialog ] || fail "the error box is not on top: $stack"
grep -q ' window' <<<"$stack" && fail "the main window shows before the splash has gone: $stack"
[ -n "${ZAPOMNIK_SHOT:-}" ] && import -window root "$ZAPOMNIK_SHOT"
box=$(grep ' dialog Zapomnik' <<<"$stack" | cut -d' ' -f1)
xdotool windowactivate --sync "$box" key Return

main=""
main_shown() {
    stack=$(windows)
    grep -q ' window' <<<"$stack" || return 1
    grep -q ' splash' <<<"$stack" && fail "the main window shows beside the splash: $stack"
    main=$(grep ' window' <<<"$stack" | head -n 1 | cut -d' ' -f1)
}
wait_for 120 "the main window" main_shown || fail "the main window never showed; windows: $stack"
wmctrl -i -c "$main"
wait_for 120 "the program to end after its window was closed" process_gone "$game" || exit 1
rc=0
wait "$game" || rc=$?
# LeakSanitizer's own tracer, which stops the threads to look for leaks at the end, now and then
# crashes at a process's end (a fault of the sanitizer runtime, not a leak found): the whole check
# runs once more then.
if [ "$rc" -ne 0 ] && grep -q '^Tracer caught signal' "$work/out.log" && [ -z "${ZAPOMNIK_RETRIED:-}" ]; then
    echo "startup-on-x: LeakSanitizer's tracer crashed at the program's end; once more"
    trap - EXIT
    pids=()
    cleanup
    ZAPOMNIK_RETRIED=1 exec "$self" "${args[@]}"
fi
[ "$rc" -eq 0 ] || { cat "$work/out.log"; fail "the program ended with $rc"; }
iconv -f windows-1251 -t utf-8 "$work/config/zapomnik/Zpk.ini" | grep -q $'^StИгры=0\r$' ||
    fail "the close did not write the statistics"
echo "startup-on-x ($bus): error box above the splash, main window after it, clean end"
