# SPDX-License-Identifier: GPL-3.0-or-later
# What the long parts of the test command share: a line every minute or so from work that would
# otherwise be silent for long, and the clean-up of temporary and work folders. Sourced by test.sh,
# its step scripts and scripts/build-windows.sh.
#   run_with_progress WHAT LOG COMMAND...
#                          runs COMMAND with its output to LOG; while it runs, prints "progress: WHAT"
#                          every PROGRESS_EVERY seconds (default 60) with how far the build in LOG is;
#                          on a failure shows LOG's end. Its exit status is COMMAND's.
#   wait_with_progress WHAT PID LOG...
#                          waits until the process PID has ended, with the same lines saying how far the
#                          builds in the LOGs are (a LOG may be a pattern of files made later)
#   build_progress LOG...  how far the newest of these builds is, as ninja or make says it
#   build_release          configures and builds build-release/, the Release tree that play.sh, the
#                          Debian package and the Wayland game use, with the same lines (quick when
#                          it is built already); its logs are build-release/configure.log and build.log
#   keep_on_failure STATUS FOLDER
#                          removes FOLDER when STATUS is 0, else keeps it and names it
#   remove_stale_work_folders FOLDER...
#                          removes each FOLDER, named <anything>.<pid>, whose builder (that process id,
#                          running a script of ours) is gone
PROGRESS_EVERY=${PROGRESS_EVERY:-60}

build_progress() {
    local file newest=
    for file in "$@"; do
        [ -f "$file" ] && { [ -z "$newest" ] || [ "$file" -nt "$newest" ]; } && newest=$file
    done
    [ -n "$newest" ] || return 0
    # ninja writes "[812/1400] Building ...", make "[ 45%] Building ...": the last one says how far.
    tail -c 65536 "$newest" | tr '\r' '\n' | grep -oE '^\[ *[0-9]+(/[0-9]+|%)\]' | tail -n 1 | tr -d '[] '
}

# The progress line for WHAT, having run SINCE seconds, with the builds in the logs after it.
progress_line() {
    local what=$1 since=$2 where
    shift 2
    where=$(build_progress "$@")
    echo "progress: $what, $((since / 60)) min $((since % 60)) s${where:+, at $where}"
}

wait_with_progress() {
    local what=$1 pid=$2 start=$SECONDS ticks=0
    shift 2
    while kill -0 "$pid" 2>/dev/null; do
        sleep 1
        ticks=$((ticks + 1))
        if [ $((ticks % PROGRESS_EVERY)) -eq 0 ] && kill -0 "$pid" 2>/dev/null; then
            # A pattern is looked up again each time: the work folder may be made after the wait began.
            # shellcheck disable=SC2068
            progress_line "$what" $((SECONDS - start)) $@
        fi
    done
}

run_with_progress() {
    local what=$1 log=$2 rc=0
    shift 2
    "$@" >"$log" 2>&1 &
    local pid=$!
    wait_with_progress "$what" "$pid" "$log"
    wait "$pid" || rc=$?
    if [ "$rc" -ne 0 ]; then
        tail -n 40 "$log"
        echo "$what failed (exit $rc): see $log"
    fi
    return "$rc"
}

build_release() {
    (
        cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 1
        mkdir -p build-release
        cmake --preset release >build-release/configure.log 2>&1 || {
            cat build-release/configure.log
            echo "configuring build-release failed: see build-release/configure.log"
            exit 1
        }
        run_with_progress "building build-release" build-release/build.log cmake --build --preset release -j"$(nproc)"
    )
}

remove_stale_work_folders() {
    local folder pid
    for folder in "$@"; do
        [ -d "$folder" ] || continue
        pid=${folder##*.}
        [[ "$pid" =~ ^[0-9]+$ ]] || continue
        # A process id may have been given to another program since: only one of our scripts counts.
        if kill -0 "$pid" 2>/dev/null && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q 'scripts/build-'; then
            continue
        fi
        echo "removing $folder, left by a build that is gone"
        rm -rf "$folder"
    done
}

# keep_on_failure STATUS FOLDER: removes a run's temporary FOLDER when STATUS is 0; otherwise keeps it
# for a look at what went wrong and says where it is.
keep_on_failure() {
    if [ "$1" -eq 0 ]; then
        rm -rf "$2"
    else
        echo "kept for a look at the failure: $2" >&2
    fi
}
