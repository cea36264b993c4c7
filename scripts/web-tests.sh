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
install_missing chromium python3-websocket python3-pil
[ -x "$desktop/tests/settingsdump" ] || { echo "No $desktop/tests/settingsdump: build $desktop first" >&2; exit 1; }
scripts/build-web.sh
web=${ZAPOMNIK_WEB_BUILD:-build-web}

# A port of our own on the loopback address only.
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$web" "$port" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
    sleep 0.1
done
# Debian's websocket client and PIL are the system python's.
/usr/bin/python3 tests/web/webtests.py "http://127.0.0.1:$port/index.html" "$desktop/tests/settingsdump" "$@"
