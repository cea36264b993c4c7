#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing. Sourced by play.sh and test.sh with the list to check.
install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# What building and running the game needs.
BUILD_PACKAGES=(cmake make g++ pkg-config qt6-base-dev libpulse-dev libgl-dev libxcb1-dev fonts-dejavu-core
    fonts-liberation)

# What the Windows build (scripts/build-windows.sh) and its tests under Wine need.
WINDOWS_BUILD_PACKAGES=(cmake ninja-build perl dpkg-dev xz-utils g++-mingw-w64-x86-64-posix qt6-base-dev
    qt6-base-dev-tools nsis zip wine64)
