#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser build's figures (bench/web.py): builds build-web/ (scripts/build-web.sh), serves it on this
# machine only and loads it BENCH_WEB_RUNS times (default 5) in headless Chromium. Nothing here is a
# test; a missed goal shows as NO in the table.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
. scripts/serve-locally.sh
install_missing "${WEB_TEST_PACKAGES[@]}"
scripts/build-web.sh >/dev/null
web=${ZAPOMNIK_WEB_BUILD:-build-web}
serve_locally "$web"
/usr/bin/python3 bench/web.py "$served" "$web" "${BENCH_WEB_RUNS:-5}"
