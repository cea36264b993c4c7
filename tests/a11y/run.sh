#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays the game through the desktop's accessibility bus, as a screen reader does, and checks what a
# reader hears: the game runs on its own Xvfb under openbox, with a private session bus and settings
# folder. Usage: tests/a11y/run.sh <build folder> [other check in this folder, with its arguments]
# With ORCA_LOG set, the screen reader Orca runs alongside and writes what it would say to that file.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/deps.sh"
. "$here/../../scripts/x-session.sh"
install_missing xvfb xauth x11-utils openbox xdotool dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0
build=$(cd "${1:?usage: $0 <build folder> [check.py args...]}" && pwd)
shift
check=("${@:-screenreader.py}")
program="$build/tests/zapomnik_quickstart"
[ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }

work=$(mktemp -d)
cleanup() {
    stop_x_session
    rm -rf "$work"
}
trap cleanup EXIT

start_x_session 1024x768 "$work"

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
