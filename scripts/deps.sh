# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing, and holds the lists of what each command needs.
# Sourced by play.sh, test.sh and the test scripts. apt's and dpkg's own output goes to a log,
# $ZAPOMNIK_APT_LOG (default ~/.cache/zapomnik/apt.log); the terminal gets one line a round.

# install_for WHAT PACKAGE...: installs those of the packages that are missing, in one round.
install_for() {
    local what=$1 missing=() p
    shift
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
    as_root || return 1
    local log=${ZAPOMNIK_APT_LOG:-${XDG_CACHE_HOME:-$HOME/.cache}/zapomnik/apt.log}
    mkdir -p "$(dirname "$log")"
    printf 'installing %d packages for %s ... ' "${#missing[@]}" "$what"
    echo "=== $(date -u '+%F %T') for $what: ${missing[*]}" >>"$log"
    # The package lists are brought up to date once a run (the scripts a run calls inherit the mark).
    # Another apt-get (an unattended upgrade, a second script) may hold the lock for a while.
    local before
    before=$(wc -l <"$log")
    if { [ -n "${ZAPOMNIK_APT_UPDATED:-}" ] || apt_update; } &&
        "${AS_ROOT[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
            --no-install-recommends "${missing[@]}" >>"$log" 2>&1; then
        # apt's own count takes in what those packages need.
        local all
        all=$(tail -n +"$((before + 1))" "$log" | sed -n 's/^.*[^0-9]\([0-9][0-9]*\) newly installed.*/\1/p' | tail -n 1)
        echo "done${all:+ ($all with what they need)}"
        return 0
    fi
    echo failed
    tail -n 20 "$log" >&2
    echo "apt's whole output: $log" >&2
    return 1
}

# The same, for the script that sources this file.
install_missing() {
    install_for "${0#./}" "$@"
}

# Sets AS_ROOT to what runs a command as root: nothing for root, sudo for a user who has it.
as_root() {
    AS_ROOT=()
    [ "$(id -u)" -eq 0 ] && return 0
    if ! command -v sudo >/dev/null; then
        echo "Installing Debian packages needs root: run this command as root, or install sudo (as root:" >&2
        echo "apt-get install sudo; adduser $(id -un) sudo) and log in again." >&2
        return 1
    fi
    # sudo resets the environment; env carries the frontend choice past it.
    AS_ROOT=(sudo)
}

apt_update() {
    local log=${ZAPOMNIK_APT_LOG:-${XDG_CACHE_HOME:-$HOME/.cache}/zapomnik/apt.log}
    as_root || return 1
    "${AS_ROOT[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q \
        >>"$log" 2>&1 || return 1
    export ZAPOMNIK_APT_UPDATED=1
}

# Debian's qtbase source, which the cross-builds of Qt start from, comes from a deb-src entry beside the
# system's own deb one. add_deb_src_entry only writes it, for the run's one update to come;
# ensure_deb_src also brings the lists up to date when the source is not found yet.
DEB_SRC_ENTRY=/etc/apt/sources.list.d/zapomnik-deb-src.sources
add_deb_src_entry() {
    [ -e "$DEB_SRC_ENTRY" ] && return 0
    as_root || return 1
    echo "adding a deb-src entry for bookworm main: $DEB_SRC_ENTRY"
    printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm bookworm-updates' \
        'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
        "${AS_ROOT[@]}" tee "$DEB_SRC_ENTRY" >/dev/null
}
ensure_deb_src() {
    apt-get source --print-uris qt6-base >/dev/null 2>&1 && return 0
    add_deb_src_entry && apt_update
}

# What building and running the game needs.
BUILD_PACKAGES=(cmake make g++ pkg-config qt6-base-dev libpulse-dev libgl-dev libxcb1-dev fonts-dejavu-core
    fonts-liberation)
# What making the Debian package needs besides: dpkg-shlibdeps for its dependencies, file for cpack.
PACKAGE_PACKAGES=(dpkg-dev file)

# What the test command itself needs beside the build: the sanitizers' clang runtime for the fuzz run,
# a display and a sound server for the tests, the checkers of the desktop files and the formatting.
TEST_PACKAGES=(xvfb xauth qt6-qpa-plugins clang libclang-rt-14-dev pulseaudio pulseaudio-utils
    desktop-file-utils appstream git dbus-daemon clang-format)
# The script steps' own: the start-up under openbox, the window tests, the screen reader, the package
# check (lintian), the game on Weston, the tests under Wine.
STARTUP_TEST_PACKAGES=(xvfb openbox xdotool wmctrl x11-utils libc-bin dbus-daemon)
WM_TEST_PACKAGES=(xvfb openbox xdotool wmctrl x11-utils weston qt6-wayland dbus-daemon)
A11Y_TEST_PACKAGES=(xvfb xauth x11-utils openbox xdotool dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0)
PACKAGE_CHECK_PACKAGES=(lintian xvfb x11-utils dbus-daemon)
WAYLAND_TEST_PACKAGES=(weston xvfb x11-utils xdotool imagemagick python3 qt6-wayland dbus-daemon)
WINDOWS_TEST_PACKAGES=(xvfb xauth openbox x11-utils dbus-daemon xdotool wmctrl imagemagick fonts-dejavu-core
    fonts-liberation)
# The web tests' (scripts/web-tests.sh): a headless browser and what drives it.
WEB_TEST_PACKAGES=(chromium python3-websocket python3-pil)

# What the Windows build (scripts/build-windows.sh) and its tests under Wine need.
WINDOWS_BUILD_PACKAGES=(cmake ninja-build perl dpkg-dev xz-utils g++-mingw-w64-x86-64-posix qt6-base-dev
    qt6-base-dev-tools nsis wine64)

# What the web build (scripts/build-web.sh) needs: Debian's emscripten, and the host Qt's tools (moc,
# rcc) that the cross-built Qt uses; the desktop's face, which the page ships.
WEB_BUILD_PACKAGES=(cmake ninja-build xz-utils dpkg-dev emscripten qt6-base-dev qt6-base-dev-tools
    fonts-liberation)
