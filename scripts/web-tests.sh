#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser's game played in Debian's headless chromium: builds build-web/ (scripts/build-web.sh,
# which reuses the cached Qt), serves it on this machine only and runs tests/web/webtests.py, which
# reads the downloaded records with the desktop build's settingsdump.
#   scripts/web-tests.sh <desktop build folder, e.g. build-test> [check ...]
set -euo pipefail
cd "$(dirname "$0")/.."
desktop=${1:?usage: scripts/web-tests.sh <desktop build folder> [check ...]}
shift
. scripts/deps.sh
. scripts/serve-locally.sh
install_missing "${WEB_TEST_PACKAGES[@]}"
[ -x "$desktop/tests/settingsdump" ] || { echo "No $desktop/tests/settingsdump: build $desktop first" >&2; exit 1; }
scripts/build-web.sh
web=${ZAPOMNIK_WEB_BUILD:-build-web}
serve_locally "$web"
# Debian's websocket client and PIL are the system python's.
/usr/bin/python3 tests/web/webtests.py "$served" "$desktop/tests/settingsdump" "$@"
