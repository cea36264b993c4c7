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
rc=0
"$WINE" "$exe" "$@" -o "Z:${out//\//\\},txt" </dev/null >"$out.console" 2>&1 || rc=$?
cat "$out"
# Wine's own complaints (no sound card, no display) are noise; the program's are kept.
grep -v -e '^ALSA lib' -e '^[0-9a-f]*:fixme:' -e '^[0-9a-f]*:err:' "$out.console" >&2 || true
rm -f "$out.console"
exit "$rc"
