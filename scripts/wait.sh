# SPDX-License-Identifier: GPL-3.0-or-later
# The scripts' one way to wait for something to happen: a server's socket, a window, a program's end.
# Sourced by scripts/x-session.sh (and so by every script that starts a display) and the others that wait.
#   wait_for SECONDS WHAT COMMAND...
#                          runs COMMAND every tenth of a second until it succeeds, then returns 0. Once
#                          a look that began SECONDS or more after the start (on the clock, however long
#                          COMMAND takes) has failed too, it says on stderr what it waited for and
#                          returns 1. The limit only guards against a hang, never measures speed: give
#                          it plenty, a loaded machine is slow. COMMAND runs in this shell, so it may
#                          set variables the caller reads afterwards, or end the script; the caller's
#                          set -e does not apply inside it, as in the test of an if.
#   process_gone PID       succeeds once the process PID has ended (a COMMAND for wait_for)

# The clock in microseconds, into the variable named $1 (without a subshell: the loop runs often).
_wait_clock() {
    local now=${EPOCHREALTIME:-}
    # Bash writes the locale's decimal mark: only the digits count.
    if [ -n "$now" ]; then
        printf -v "$1" '%s' "${now//[!0-9]/}"
    else
        printf -v "$1" '%s' "$((SECONDS * 1000000))"
    fi
}

wait_for() {
    local seconds=$1 what=$2 deadline began
    shift 2
    _wait_clock deadline
    deadline=$((deadline + seconds * 1000000))
    while :; do
        # A look that took the rest of the time is not the last one: the last begins past the limit.
        _wait_clock began
        "$@" && return 0
        [ "$began" -lt "$deadline" ] || break
        sleep 0.1
    done
    echo "gave up after $seconds s waiting for $what" >&2
    return 1
}

process_gone() {
    ! kill -0 "$1" 2>/dev/null
}
