#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the given command inside the X session that xvfb-run made, with openbox and a PulseAudio server of
# its own (null sink, runtime folder in /tmp), and stops both afterwards.
set -euo pipefail
runtime=$(mktemp -d /tmp/zapomnik-bench-pulse.XXXXXX)
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
XDG_RUNTIME_DIR=$runtime PULSE_RUNTIME_PATH=$runtime/pulse HOME=$runtime \
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes \
    "--load=module-native-protocol-unix auth-anonymous=1" --load=module-null-sink --log-level=error &
sound=$!
cleanup() {
    kill "$sound" "$wm" 2>/dev/null || true
    wait "$sound" "$wm" 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -S "$runtime/pulse/native" ] && break
    sleep 0.05
done
export PULSE_SERVER=unix:$runtime/pulse/native
sleep 0.5 # openbox takes the screen
"$@"
