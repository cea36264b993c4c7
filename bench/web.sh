#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser build's figures (bench/web.py): builds build-web/ (scripts/build-web.sh), serves it on this
# machine only and loads it BENCH_WEB_RUNS times (default 5) in headless Chromium. Nothing here is a
# test; a missed goal shows as NO in the table.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
install_missing chromium python3-websocket python3-pil
scripts/build-web.sh >/dev/null
web=${ZAPOMNIK_WEB_BUILD:-build-web}
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$web" "$port" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
    sleep 0.1
done
/usr/bin/python3 bench/web.py "http://127.0.0.1:$port/index.html" "$web" "${BENCH_WEB_RUNS:-5}"
