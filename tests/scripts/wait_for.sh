#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/wait.sh: when wait_for returns, what it says when it gives up, that its checks run in the
# caller's shell, and that a check slower than the limit still gets a look past it.
set -euo pipefail
. "$(cd "$(dirname "$0")/../.." && pwd)/scripts/wait.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
expect() { # name, expected, actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n--- expected\n%s\n--- actual\n%s\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}

# Holds from its Nth look on, counting the looks in $looks; a failing command inside it must not end
# the script under set -e.
looks=0
holds_from() {
    looks=$((looks + 1))
    false
    [ "$looks" -ge "$1" ]
}
rc=0
wait_for 30 "the third look" holds_from 3 2>"$work/err" || rc=$?
expect "a check that comes true: status" 0 "$rc"
expect "a check that comes true: looks, counted in the caller's shell" 3 "$looks"
expect "a check that comes true: nothing said" "" "$(cat "$work/err")"

# Never true: it gives up, not before the limit, and says what it waited for.
start=0 end=0
_wait_clock start
rc=0
wait_for 1 "the light to turn green" false 2>"$work/err" || rc=$?
_wait_clock end
expect "never true: status" 1 "$rc"
expect "never true: message" "gave up after 1 s waiting for the light to turn green" "$(cat "$work/err")"
[ $((end - start)) -ge 1000000 ] || expect "never true: waited the whole second" ">= 1000000 us" "$((end - start)) us"

# Its status can be tested under set -e: a timeout does not end the caller by itself.
out=$(bash -c 'set -e; . "$1"; wait_for 0 "nothing" false 2>/dev/null || echo "went on"' - "$(dirname "$0")/../../scripts/wait.sh")
expect "a timeout under set -e leaves the decision to the caller" "went on" "$out"

# A check that takes longer than the whole limit still gets a look that begins past the limit.
slow_looks=0
slow_then_true() {
    slow_looks=$((slow_looks + 1))
    [ "$slow_looks" -ge 2 ] && return 0
    sleep 1.5
    return 1
}
rc=0
wait_for 1 "the second, slow look" slow_then_true 2>"$work/err" || rc=$?
expect "a slow check: status" 0 "$rc"
expect "a slow check: looks" 2 "$slow_looks"

# A check may end the script, as a test's fail does.
rc=0
(
    stop() { exit 7; }
    wait_for 30 "never" stop
    exit 0
) || rc=$?
expect "a check that exits ends the script with its status" 7 "$rc"

# process_gone: false while the process runs, true once it has ended.
sleep 300 &
pid=$!
rc=0
process_gone "$pid" || rc=$?
expect "process_gone while it runs" 1 "$rc"
kill "$pid"
rc=0
wait_for 30 "the killed sleep to end" process_gone "$pid" 2>"$work/err" || rc=$?
expect "process_gone after the kill" 0 "$rc"
wait "$pid" 2>/dev/null || true

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "wait_for: all checks passed"
