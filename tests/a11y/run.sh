#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays the game through the desktop's accessibility bus, as a screen reader does, and checks what a
# reader hears: the game runs on its own Xvfb under openbox, with a private session bus and settings
# folder. Usage: tests/a11y/run.sh <build folder> [other check in this folder, with its arguments]
# A11Y_SCREEN gives the display's size (1024x768 unless set).
# With ORCA_LOG set, the screen reader Orca runs alongside and writes what it says to that file; it
# speaks through a private sound server with a null sink, and it runs in a process namespace of its
# own, so that it neither meets nor ends another Orca of the same user. Nothing outside this run is
# stopped: only what the run started.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/deps.sh"
. "$here/../../scripts/x-session.sh"
install_missing "${A11Y_TEST_PACKAGES[@]}"
if [ -n "${ORCA_LOG:-}" ]; then
    install_missing orca speech-dispatcher speech-dispatcher-espeak-ng pulseaudio util-linux
    command -v orca >/dev/null || { echo "ORCA_LOG is set, but Orca could not be installed" >&2; exit 1; }
    ORCA_LOG=$(realpath -m "$ORCA_LOG")
    : >"$ORCA_LOG" || { echo "cannot write Orca's log $ORCA_LOG" >&2; exit 1; }
fi
build=$(cd "${1:?usage: $0 <build folder> [check.py args...]}" && pwd)
shift
# Without a check named: the screen reader's, then where things are told to be at a scale factor, on a
# display large enough for the scaled windows and without Orca.
if [ $# -eq 0 ]; then
    "$0" "$build" screenreader.py
    ORCA_LOG='' A11Y_SCREEN=1600x1200 exec "$0" "$build" scaled.py
fi
check=("${@:-screenreader.py}")
program="$build/tests/zapomnik_quickstart"
[ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }

work=$(mktemp -d)
pulse_pid=
cleanup() {
    if [ -n "$pulse_pid" ]; then
        kill "$pulse_pid" 2>/dev/null || true
        wait "$pulse_pid" 2>/dev/null || true
    fi
    stop_x_session
    rm -rf "$work"
}
trap cleanup EXIT

start_x_session "${A11Y_SCREEN:-1024x768}" "$work"

mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" HOME="$work"
# The checks' own modules are read, never compiled into the source tree.
export PYTHONDONTWRITEBYTECODE=1

if [ -n "${ORCA_LOG:-}" ]; then
    # Without a sound server speech-dispatcher blocks, and Orca with it.
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes \
        "--load=module-native-protocol-unix auth-anonymous=1 socket=$work/runtime/pulse-native" \
        --load=module-null-sink --log-level=error >"$work/pulse.log" 2>&1 &
    pulse_pid=$!
    if ! wait_for 30 "the sound server's socket" test -S "$work/runtime/pulse-native"; then
        cat "$work/pulse.log" >&2
        echo "the private sound server for Orca did not start" >&2
        exit 1
    fi
    # Orca refuses to run beside another Orca of the same user anywhere on the machine (and with
    # --replace would end it): in a process namespace of its own it sees only itself.
    orca_alone=()
    if unshare --pid --fork --mount-proc --kill-child true 2>/dev/null; then
        orca_alone=(unshare --pid --fork --mount-proc --kill-child)
    elif pgrep -u "$(id -u)" -x orca >/dev/null; then
        echo "another Orca of this user is running, and this machine gives no private process namespace" \
            "(unshare) to run ours beside it; we do not stop it" >&2
        exit 1
    fi
    export ORCA_LAUNCH="${orca_alone[*]}" PULSE_FOR_ORCA="unix:$work/runtime/pulse-native"
fi

# The bus daemons' start-up chatter is left out; what the check prints is kept.
in_session='
    . "$WAIT_HELPER"
    if [ -n "${ORCA_LOG:-}" ]; then
        PULSE_SERVER=$PULSE_FOR_ORCA $ORCA_LAUNCH orca --debug-file="$ORCA_LOG" >"$ORCA_LOG.out" 2>&1 &
        orca_pid=$!
        # Ready once it has spoken its first words.
        spoke() { grep -q "SPEECH OUTPUT" "$ORCA_LOG" 2>/dev/null; }
        spoke_or_gone() { spoke || process_gone "$orca_pid"; }
        wait_for 60 "Orca to speak" spoke_or_gone
        if ! spoke; then
            echo "Orca did not start speaking; its output:" >&2
            cat "$ORCA_LOG.out" >&2
            kill -KILL "$orca_pid" 2>/dev/null
            exit 1
        fi
    fi
    check=$1; shift
    rc=0
    /usr/bin/python3 "$check" "$@" || rc=$?
    if [ -n "${orca_pid:-}" ]; then
        # Orca itself, under the namespace starter if there is one (which passes no signal on).
        orca=$(pgrep -P "$orca_pid" -x orca || echo "$orca_pid")
        kill "$orca" 2>/dev/null
        # It may not end on the first signal: five seconds, then it is killed, which is no failure.
        wait_for 5 "Orca to end before it is killed" process_gone "$orca" 2>/dev/null
        kill -KILL "$orca" 2>/dev/null
        wait "$orca_pid" 2>/dev/null
    fi
    exit $rc'
# The guard of last resort for a run that hangs: the waits inside end with their events, however slow a
# loaded machine is, so it is generous (a quiet run takes about two minutes).
WAIT_HELPER="$here/../../scripts/wait.sh" timeout "${A11Y_TIMEOUT:-1200}" dbus-run-session -- bash -c "$in_session" - "$here/${check[0]}" "$program" "${check[@]:1}" \
    2> >(grep --line-buffered -v -E 'Failed to set fd limit|Activating service|Successfully activated' >&2) |
    sed -u -e 's/SpiRegistry daemon is running with well-known name - org.a11y.atspi.Registry//' -e '/^$/d'
