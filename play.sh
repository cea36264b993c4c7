#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds a Release build and starts the game. With --web it builds the
# browser's game instead (scripts/build-web.sh) and serves build-web/ on this machine only
# (ZAPOMNIK_WEB_PORT, default 8031) until stopped.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
if [ "${1:-}" = --web ]; then
    scripts/build-web.sh
    port=${ZAPOMNIK_WEB_PORT:-8031}
    echo "Zapomnik in the browser: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
    exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
fi
install_missing "${BUILD_PACKAGES[@]}" qt6-qpa-plugins
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
exec ./build-release/zapomnik "$@"
