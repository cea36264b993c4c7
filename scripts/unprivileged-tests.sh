#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the test programs that hold cases of file permissions as the unprivileged user nobody. Root
# writes through permission bits, so under root (as CI runs) those cases skip themselves in the CTest
# run; here they run, and a case that still skips fails the run.
#   scripts/unprivileged-tests.sh <build folder>
# The programs are copied into a folder of their own, since the build tree may lie where nobody may
# not go (/root, a home folder of mode 0700).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:?usage: scripts/unprivileged-tests.sh <build folder>}" && pwd)
programs=(records_tst_settings records_tst_settingslocation records_tst_settings_hostile records_tst_settings_durability ui_tst_settings_faults)

if [ "$(id -u)" -ne 0 ]; then
    echo "Permission cases: already run by CTest (not root)"
    exit 0
fi

. scripts/progress.sh
work=$(mktemp -d)
trap 'keep_on_failure $? "$work"' EXIT
chmod 755 "$work"
for p in "${programs[@]}"; do
    install -m 755 "$build/tests/$p" "$work/$p"
done
# Test data is found beside the program.
install -m 644 tests/records/fresh-install.ini tests/lsan.supp "$work/"
mkdir "$work/home"
chown nobody:nogroup "$work/home"

status=0
for p in "${programs[@]}"; do
    if ! out=$(cd "$work/home" && setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i PATH=/usr/bin:/bin HOME="$work/home" TMPDIR="$work/home" \
        XDG_CONFIG_HOME="$work/home/config" XDG_RUNTIME_DIR="$work/home" \
        QT_QPA_PLATFORM=offscreen \
        LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
        "$work/$p" 2>&1); then
        echo "$out"
        echo "$p failed when run as nobody" >&2
        status=1
        continue
    fi
    if grep -q '^SKIP' <<<"$out"; then
        grep -A1 '^SKIP' <<<"$out"
        echo "$p skipped cases when run as nobody" >&2
        status=1
    fi
    echo "$p as nobody: $(grep '^Totals' <<<"$out")"
done
exit $status
