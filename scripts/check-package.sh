#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a Release build of the program and checks it: lintian must report
# no error and no warning, the package's files lie where Debian expects them, and the menu entry
# names the class of the window the program opens. Called by test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
. scripts/progress.sh
install_missing "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${PACKAGE_CHECK_PACKAGES[@]}"
# The Release tree that play.sh builds; the packages go to a folder of the check's own, so that a
# package the player made there (the README's recipe) is left alone.
build=build-release
out=build-package-check
build_release
rm -rf "$out"
# This package is checked and thrown away. Unless the builder says who they are, it is signed with
# an address under .invalid, the domain reserved for addresses that must reach nobody. It is made
# twice, to see that the same sources give the same package byte for byte.
make_package() {
    cd "$build" && DEBFULLNAME="${DEBFULLNAME:-Zapomnik package check}" \
        DEBEMAIL="${DEBEMAIL:-package-check@zapomnik.invalid}" cpack -G DEB -B "$PWD/../$out/$1"
}
mkdir -p "$out"
for n in 1 2; do
    run_with_progress "making package $n of 2" "$out/cpack-$n.log" make_package "$n"
done
deb=$(echo "$out"/1/zapomnik_*.deb)
second=$(echo "$out"/2/zapomnik_*.deb)
echo "Checking $deb"

fail() {
    echo "package check: $*" >&2
    exit 1
}

cmp "$deb" "$second" || fail "two packages built from the same tree differ"
# The description as apt shows it: the long text keeps its punctuation and lines.
description=$(dpkg-deb -f "$deb" Description)
echo "Description: $description"
grep -q '; a matching pair leaves the board\. One player races$' <<<"$description" ||
    fail "the package description is garbled"
# Informational and pedantic notes are shown; errors and warnings fail.
lintian --display-info --pedantic --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"

root=$(mktemp -d)
trap 'keep_on_failure $? "$root"' EXIT
dpkg-deb -x "$deb" "$root"
[ -x "$root/usr/games/zapomnik" ] || fail "the program is not /usr/games/zapomnik"
[ ! -e "$root/usr/bin" ] || fail "the package still has /usr/bin"
for s in Pop1 Bonus Crowd NewGame; do
    [ -f "$root/usr/share/zapomnik/sounds/$s.wav" ] || fail "sound $s.wav missing"
done
# The hardening of the release build, where lintian only mentions what is missing.
elf=$root/usr/games/zapomnik
# Read whole before grep looks: grep -q leaving early would break the pipe, which pipefail reports.
grep -q 'Position-Independent Executable' <<<"$(readelf -hW "$elf")" || fail "the program is not position-independent"
grep -q GNU_RELRO <<<"$(readelf -lW "$elf")" || fail "the program has no read-only relocations"
grep -q BIND_NOW <<<"$(readelf -dW "$elf")" || fail "the program's symbols are not bound at start"
grep -q ' U __stack_chk_fail' <<<"$(nm -D "$elf")" || fail "the program has no stack protector"
version=$(dpkg-deb -f "$deb" Version)
logged=$(gzip -dc "$root/usr/share/doc/zapomnik/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$version" = "$logged" ] || fail "package version $version, changelog's newest $logged"
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ ", $recommends," == *", qt6-wayland,"* ]] || fail "qt6-wayland is not recommended: $recommends"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Recommends: $recommends"

# The class of the program's first window, read as a dock reads it, against the menu entry's
# StartupWMClass. The start-up picture is that first window, so there is no need to wait for more.
desktop=$root/usr/share/applications/io.github.zapomnik.Zapomnik.desktop
wmclass=$(sed -n 's/^StartupWMClass=//p' "$desktop")
mkdir -p "$root/config"
. scripts/x-session.sh
trap 'rc=$?; stop_x_session; keep_on_failure $rc "$root"' EXIT
start_x_session 1280x1024 "$root" no-wm || fail "no X display"
XDG_CONFIG_HOME="$root/config" "$root/usr/games/zapomnik" >"$root/program.log" 2>&1 &
pid=$!
classes=
first_window_classes() {
    classes=$(xwininfo -root -children | sed -n 's/.*("\([^"]*\)" "\([^"]*\)").*/\1 \2/p' | head -n 1)
    [ -n "$classes" ]
}
wait_for 60 "the program's first window" first_window_classes || true
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "Window class (instance class): $classes; StartupWMClass: $wmclass"
[ -n "$wmclass" ] || fail "the menu entry has no StartupWMClass"
[[ " $classes " == *" $wmclass "* ]] || fail "StartupWMClass $wmclass is not the window's class ($classes)"
echo "package check: passed"
