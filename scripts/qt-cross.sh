# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds Debian's own qtbase source once into the cache, for the Windows and the web builds.
# Sourced by scripts/build-windows.sh and scripts/build-web.sh after scripts/deps.sh and
# scripts/progress.sh; uses their $cache, $qt_version and $jobs.

# cross_qt NAME TARGET PREFIX CMAKE-ARGS...: makes sure PREFIX holds a Qt built for TARGET ("Windows",
# "WebAssembly"), building it when it does not. One build of one kind at a time: a second one (another
# clone's test run, the tests' own call) waits for the first under the lock cache/qt-NAME.lock and then
# finds its Qt. The work folder, cache/<NAME's work>.<pid>, is over a gigabyte: it goes whether the build
# ends well, fails or is interrupted, and one left by a build killed outright goes at the next run.
cross_qt() {
    local name=$1 target=$2 prefix=$3 workname
    shift 3
    workname=$([ "$name" = windows ] && echo qt-build || echo "qt-$name-build")
    mkdir -p "$cache"
    exec 9>"$cache/qt-$name.lock"
    flock 9
    remove_stale_work_folders "$cache/$workname".*
    if [ ! -f "$prefix/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
        (build_cross_qt "$target" "$prefix" "$cache/$workname.$$" "$@")
    fi
    flock -u 9
    exec 9>&-
}

build_cross_qt() {
    # Global, in the subshell it runs in, for the traps that remove it.
    local target=$1 prefix=$2 qt_src
    work=$3
    shift 3
    ensure_deb_src
    rm -rf "$work"
    mkdir -p "$work"
    trap 'rm -rf "$work"' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    echo "Cross-building Qt $qt_version for $target into $prefix (once; later builds reuse it), in $work"
    (cd "$work" && apt-get source --only-source "qt6-base=$qt_version" >apt-source.log 2>&1) ||
        { cat "$work/apt-source.log"; exit 1; }
    qt_src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
    cmake -S "$qt_src" -B "$work/build" -G Ninja -Wno-dev -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        "$@" >"$work/configure.log" 2>&1 || { tail -n 80 "$work/configure.log"; exit 1; }
    cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 || { tail -n 80 "$work/build.log"; exit 1; }
    # Staged first and moved in whole, so that a cut-off install is never taken for a finished one.
    DESTDIR="$work/stage" cmake --install "$work/build" >"$work/install.log" 2>&1 ||
        { tail -n 40 "$work/install.log"; exit 1; }
    rm -rf "$prefix"
    mv "$work/stage$prefix" "$prefix"
}
