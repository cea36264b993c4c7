#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds a Release build and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/deps.sh
install_missing "${BUILD_PACKAGES[@]}" qt6-qpa-plugins
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
exec ./build-release/zapomnik "$@"
