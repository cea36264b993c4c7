# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing. Sourced by play.sh, test.sh and the test scripts with
# the list to check.
install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "These Debian packages are missing: ${missing[*]}" >&2
            echo "Installing them needs root: run this command as root, or install sudo (as root:" >&2
            echo "apt-get install sudo; adduser $(id -un) sudo) and log in again." >&2
            return 1
        fi
        # sudo resets the environment; env carries the frontend choice past it.
        as_root=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    # Another apt-get (an unattended upgrade, a second script) may hold the lock for a while.
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
        --no-install-recommends "${missing[@]}"
}

# What building and running the game needs.
BUILD_PACKAGES=(cmake make g++ pkg-config qt6-base-dev libpulse-dev libgl-dev libxcb1-dev fonts-dejavu-core
    fonts-liberation)
# What making the Debian package needs besides: dpkg-shlibdeps for its dependencies, file for cpack.
PACKAGE_PACKAGES=(dpkg-dev file)

# What the Windows build (scripts/build-windows.sh) and its tests under Wine need.
WINDOWS_BUILD_PACKAGES=(cmake ninja-build perl dpkg-dev xz-utils g++-mingw-w64-x86-64-posix qt6-base-dev
    qt6-base-dev-tools nsis wine64)

# What the web build (scripts/build-web.sh) needs: Debian's emscripten, and the host Qt's tools (moc,
# rcc) that the cross-built Qt uses; the desktop's face, which the page ships.
WEB_BUILD_PACKAGES=(cmake ninja-build xz-utils dpkg-dev emscripten qt6-base-dev qt6-base-dev-tools
    fonts-liberation)
