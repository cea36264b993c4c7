#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays the game through the desktop's accessibility bus, as a screen reader does, and checks what a
# reader hears: the game runs on its own Xvfb under openbox, with a private session bus and settings
# folder. Usage: tests/a11y/run.sh <build folder> [other check in this folder, with its arguments]
# With ORCA_LOG set, the screen reader Orca runs alongside and writes what it would say to that file.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/deps.sh"
install_missing xvfb xauth x11-utils openbox xdotool dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0
build=$(cd "${1:?usage: $0 <build folder> [check.py args...]}" && pwd)
shift
check=("${@:-screenreader.py}")
program="$build/tests/zapomnik_quickstart"
[ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    # The window manager first, so that it does not complain of the display going away.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: the first free one from 81 on.
display=
for n in $(seq 81 89); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free X display between :81 and :89" >&2; exit 1; }
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { cat "$work/xvfb.log"; echo "Xvfb did not start on $DISPLAY" >&2; exit 1; }
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" HOME="$work"
# The bus daemons' start-up chatter is left out; what the check prints is kept.
in_session='
    if [ -n "${ORCA_LOG:-}" ]; then
        orca --replace --debug-file="$ORCA_LOG" >"$ORCA_LOG.out" 2>&1 &
        orca_pid=$!
        sleep 5
    fi
    check=$1; shift
    rc=0
    /usr/bin/python3 "$check" "$@" || rc=$?
    [ -z "${orca_pid:-}" ] || kill "$orca_pid"
    exit $rc'
timeout "${A11Y_TIMEOUT:-180}" dbus-run-session -- bash -c "$in_session" - "$here/${check[0]}" "$program" "${check[@]:1}" \
    2> >(grep -v -E 'Failed to set fd limit|Activating service|Successfully activated' >&2) |
    sed -u -e 's/SpiRegistry daemon is running with well-known name - org.a11y.atspi.Registry//' -e '/^$/d'
