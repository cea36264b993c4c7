#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Counts the Debian packages that a sound library adds to an installation that already has Qt Widgets:
# the dependency closure of both, less that of Qt Widgets alone, less the packages every Debian system
# has (priority "required"). Recommends and suggestions are left out, as --no-install-recommends does.
# Usage: bench/packages.sh [library package]    (default libpulse0)
set -euo pipefail
closure() {
    apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
        --no-enhances "$@" 2>/dev/null | grep -v '^ ' | grep -v '^<' | sort -u
}
base=$(closure libqt6widgets6)
added=$(comm -13 <(echo "$base") <(closure libqt6widgets6 "${1:-libpulse0}"))
n=0
for p in $added; do
    priority=$(apt-cache show "$p" 2>/dev/null | sed -n 's/^Priority: //p' | head -n 1)
    [ "$priority" = required ] && continue
    n=$((n + 1))
    [ -n "${BENCH_PACKAGES_LIST:-}" ] && echo "$p" >&2
done
echo "$n"
