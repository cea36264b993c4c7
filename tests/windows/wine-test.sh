#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CTest's emulator for the Windows tests: runs one test program under Wine (WINE, WINEPREFIX from
# scripts/windows-tests.sh). QtTest under Wine prints nothing to the console, so the output goes to a
# file that is shown afterwards. With ZAPOMNIK_FRESH_SETTINGS the program's records are removed first.
# Wine hands the toolkit's QT_* variables on only under the name WINEQT_*.
set -u
exe=$1
shift
out=$(mktemp --suffix=.txt)
trap 'rm -f "$out"' EXIT
if [ -n "${ZAPOMNIK_FRESH_SETTINGS:-}" ]; then
    rm -f "$WINEPREFIX/drive_c/windows/Zpk.ini"
    rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Zapomnik
fi
while IFS='=' read -r name _; do
    export "WINE$name=${!name}"
done < <(env | grep -E '^QT_[A-Z_]*=')
run() {
    rc=0
    : >"$out"
    "$WINE" "$exe" "$@" -o "Z:${out//\//\\},txt" </dev/null >"$out.console" 2>&1 || rc=$?
}
run "$@"
# A test program writes its header first; when there is none, Wine never got the program going (seen
# once in a few hundred runs on a loaded machine), so it is started once more and says so.
if [ "$rc" -ne 0 ] && [ ! -s "$out" ]; then
    echo "Wine did not start $(basename "$exe") (exit $rc); starting it again. Wine said:" >&2
    cat "$out.console" >&2
    run "$@"
fi
cat "$out"
# Wine's own complaints (no sound card, no display) are noise; the program's are kept.
grep -v -e '^ALSA lib' -e '^[0-9a-f]*:fixme:' -e '^[0-9a-f]*:err:' "$out.console" >&2 || true
rm -f "$out.console"
exit "$rc"
