# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that run the game on an X display of their own under openbox, the way a
# player's desktop frames its windows (they install xvfb, openbox, x11-utils and dbus-daemon
# themselves).
#   start_x_session WIDTHxHEIGHT FOLDER [no-bus]
#                          starts a private session bus, as every desktop has one (exports
#                          DBUS_SESSION_BUS_ADDRESS), then Xvfb on a free display (the server picks
#                          the number), exports DISPLAY, starts openbox and waits until it manages the
#                          screen; the logs go to FOLDER. With no-bus there is no session bus at all,
#                          as in an SSH login or a container.
#   stop_x_session         stops them all, the window manager first
x_session_pids=()

start_x_session() {
    local size=$1 logs=$2 bus=${3:-bus}
    if [ "$bus" = no-bus ]; then
        unset DBUS_SESSION_BUS_ADDRESS
    else
        dbus-daemon --session --nofork --nopidfile --print-address=4 4>"$logs/bus" >"$logs/bus.log" 2>&1 &
        x_session_pids+=($!)
        for _ in $(seq 100); do [ -s "$logs/bus" ] && break; sleep 0.05; done
        if [ ! -s "$logs/bus" ]; then
            cat "$logs/bus.log" >&2
            echo "the session bus did not start" >&2
            return 1
        fi
        DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$logs/bus")
        export DBUS_SESSION_BUS_ADDRESS
    fi
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$logs/display" >"$logs/xvfb.log" 2>&1 &
    x_session_pids+=($!)
    for _ in $(seq 100); do [ -s "$logs/display" ] && break; sleep 0.05; done
    if [ ! -s "$logs/display" ]; then
        cat "$logs/xvfb.log" >&2
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$(cat "$logs/display")"
    openbox --sm-disable >"$logs/openbox.log" 2>&1 &
    x_session_pids+=($!)
    for _ in $(seq 100); do
        grep -q 'window id' <<<"$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" && return 0
        sleep 0.05
    done
    cat "$logs/openbox.log" >&2
    echo "openbox did not start on $DISPLAY" >&2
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
