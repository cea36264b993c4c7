# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that run the game on an X display of their own under openbox, the way a
# player's desktop frames its windows (they install xvfb, openbox, x11-utils and dbus-daemon
# themselves).
#   start_x_session WIDTHxHEIGHT FOLDER [no-bus] [no-wm]
#                          starts a private session bus, as every desktop has one (exports
#                          DBUS_SESSION_BUS_ADDRESS), then Xvfb on a free display (the server picks
#                          the number), exports DISPLAY, starts openbox and waits until it manages the
#                          screen; the logs go to FOLDER. With no-bus there is no session bus at all,
#                          as in an SSH login or a container; with no-wm, no window manager (for a
#                          compositor that is the only window).
#   start_weston FOLDER [x11]
#                          starts Weston, headless or (x11) as a window on the X session's display,
#                          with a runtime folder of its own under FOLDER, waits for its socket and
#                          exports XDG_RUNTIME_DIR and WAYLAND_DISPLAY; the log goes to FOLDER
#   start_sound_server FOLDER
#                          starts a PulseAudio server of its own with a null sink (runtime folder
#                          under FOLDER) and exports PULSE_SERVER, so that sounds really play
#   stop_x_session         stops them all, the last started first
# Each start waits at most 30 s: a server on a loaded machine may be slow, a broken one never comes.
. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"
x_session_pids=()

start_x_session() {
    local size=$1 logs=$2 bus=bus wm=openbox option
    for option in "${@:3}"; do
        case $option in
        no-bus) bus=none ;;
        no-wm) wm=none ;;
        *) echo "start_x_session: unknown option $option" >&2; return 1 ;;
        esac
    done
    if [ "$bus" = none ]; then
        unset DBUS_SESSION_BUS_ADDRESS
    else
        dbus-daemon --session --nofork --nopidfile --print-address=4 4>"$logs/bus" >"$logs/bus.log" 2>&1 &
        x_session_pids+=($!)
        if ! wait_for 30 "the session bus's address" test -s "$logs/bus"; then
            cat "$logs/bus.log" >&2
            echo "the session bus did not start" >&2
            return 1
        fi
        DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$logs/bus")
        export DBUS_SESSION_BUS_ADDRESS
    fi
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$logs/display" >"$logs/xvfb.log" 2>&1 &
    x_session_pids+=($!)
    if ! wait_for 30 "Xvfb's display number" test -s "$logs/display"; then
        cat "$logs/xvfb.log" >&2
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$(cat "$logs/display")"
    [ "$wm" = none ] && return 0
    openbox --sm-disable >"$logs/openbox.log" 2>&1 &
    x_session_pids+=($!)
    wait_for 30 "openbox to manage the screen" wm_running && return 0
    cat "$logs/openbox.log" >&2
    echo "openbox did not start on $DISPLAY" >&2
    return 1
}

# A window manager has taken the screen once the root window names its check window.
wm_running() {
    grep -q 'window id' <<<"$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)"
}

start_weston() {
    local logs=$1 backend=${2:-headless} socket=zapomnik-weston
    export XDG_RUNTIME_DIR="$logs/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    local options=(--backend=headless-backend.so)
    [ "$backend" = x11 ] && options=(--backend=x11-backend.so --width=1280 --height=1024 --no-config)
    weston "${options[@]}" --socket="$socket" --idle-time=0 >"$logs/weston.log" 2>&1 &
    x_session_pids+=($!)
    if wait_for 30 "Weston's socket" test -S "$XDG_RUNTIME_DIR/$socket"; then
        export WAYLAND_DISPLAY=$socket
        return 0
    fi
    cat "$logs/weston.log" >&2
    echo "weston did not start" >&2
    return 1
}

start_sound_server() {
    local logs=$1 runtime=$1/pulse-runtime
    mkdir -p -m 700 "$runtime"
    # No realtime scheduling, which would look for a system bus that a test machine need not run.
    XDG_RUNTIME_DIR=$runtime PULSE_RUNTIME_PATH=$runtime/pulse HOME=$runtime \
        pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes --realtime=no \
        --high-priority=no "--load=module-native-protocol-unix auth-anonymous=1" --load=module-null-sink \
        --log-level=error \
        >"$logs/pulse.log" 2>&1 &
    x_session_pids+=($!)
    if wait_for 30 "the sound server's socket" test -S "$runtime/pulse/native"; then
        export PULSE_SERVER=unix:$runtime/pulse/native
        return 0
    fi
    cat "$logs/pulse.log" >&2
    echo "the sound server did not start" >&2
    return 1
}

stop_x_session() {
    local i
    for ((i = ${#x_session_pids[@]} - 1; i >= 0; i--)); do
        kill "${x_session_pids[i]}" 2>/dev/null || true
        wait "${x_session_pids[i]}" 2>/dev/null || true
    done
    x_session_pids=()
}
