#!/usr/bin/env bash
# Synthesises the game's four sounds with sox:
#   Pop1.wav     a short pop: a pair found
#   Bonus.wav    a bright rising jingle: the game won
#   Crowd.wav    a cheering, clapping crowd: a record entry
#   NewGame.wav  an opening chime: the program starts
# All are 16-bit PCM mono at 44100 Hz, under 3 s, normalised to a -1 dBFS peak. sox runs with -R
# (repeatable): its noise generators and dither get a fixed seed, so every run gives the same bytes.
#
#   tools/make-sounds.sh resources/sounds
set -euo pipefail

out=${1:?usage: make-sounds.sh <output folder>}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=44100
# Intermediate parts stay in 32-bit float so they are quantised only once, at the end.
part() { sox -R -n -r $rate -c 1 -e floating-point -b 32 "$work/$1.wav" "${@:2}"; }
finish() { # finish <name> <inputs...>: mix the parts, normalise, write 16-bit PCM
    local name=$1
    shift
    if [ $# -gt 1 ]; then
        sox -R -m "$@" -r $rate -c 1 -e signed-integer -b 16 "$out/$name" gain -n -1
    else
        sox -R "$1" -r $rate -c 1 -e signed-integer -b 16 "$out/$name" gain -n -1
    fi
}

# Pop: a falling sine blip with a tiny click of noise at its start.
part pop-tone synth 0.13 sine 1500-260 fade q 0.003 0.13 0.1
part pop-click synth 0.012 pinknoise highpass 2000 fade q 0.001 0.012 0.01 gain -6
finish Pop1.wav "$work/pop-tone.wav" "$work/pop-click.wav"

# Bonus: a plucked major arpeggio climbing two octaves, the last note held with a shimmer.
notes=(1046.50 1318.51 1567.98 2093.00 2637.02)
inputs=()
for i in "${!notes[@]}"; do
    start=$(awk -v i="$i" 'BEGIN { printf "%.3f", i * 0.11 }')
    len=0.45
    [ "$i" -eq $((${#notes[@]} - 1)) ] && len=1.1
    part "bonus$i" synth $len pluck "${notes[$i]}" synth $len sine amod 0.8 tremolo 9 20 fade q 0.002 $len 0.15 pad "$start" 0
    part "bonus-sq$i" synth $len square "${notes[$i]}" gain -14 lowpass 4000 fade q 0.005 $len $len pad "$start" 0
    inputs+=("$work/bonus$i.wav" "$work/bonus-sq$i.wav")
done
finish Bonus.wav "${inputs[@]}"
sox -R "$out/Bonus.wav" "$work/bonus-verb.wav" gain -3 pad 0 0.5 reverb 30 50 60 gain -n -1
sox -R "$work/bonus-verb.wav" -e signed-integer -b 16 "$out/Bonus.wav" trim 0 1.9 fade q 0 1.9 0.3 gain -n -1

# Crowd: a murmur of band-limited noise that swells, voices sliding up in cheers, and claps.
part crowd-murmur synth 2.6 pinknoise band 900 700 tremolo 5.3 35 tremolo 2.1 25 fade q 0.3 2.6 0.8
part crowd-hiss synth 2.6 brownnoise highpass 300 band 1800 1200 fade h 0.2 2.6 1.0 gain -4
voices=()
for v in "330 560 0.10" "410 690 0.35" "270 470 0.55" "480 760 0.80"; do
    read -r f0 f1 at <<<"$v"
    part "voice$f0" synth 1.1 sawtooth "$f0-$f1" band 1000 900 tremolo 6 30 fade q 0.15 1.1 0.6 gain -8 pad "$at" 0
    voices+=("$work/voice$f0.wav")
done
# Claps at times from a fixed-seed generator: irregular like a real crowd, the same on every run.
claps=()
clap_times=$(awk 'BEGIN { srand(1987); t = 0.05; while (t < 2.3) { printf "%.3f\n", t; t += 0.035 + rand() * 0.09 } }')
n=0
for at in $clap_times; do
    n=$((n + 1))
    centre=$(awk -v n="$n" 'BEGIN { srand(n * 7919); printf "%d", 1400 + rand() * 1600 }')
    part "clap$n" synth 0.03 whitenoise band "$centre" 900 fade q 0.001 0.03 0.026 gain -3 pad "$at" 0
    claps+=("$work/clap$n.wav")
done
sox -R -m "${claps[@]}" -e floating-point -b 32 "$work/claps.wav" gain -n -3
finish Crowd.wav "$work/crowd-murmur.wav" "$work/crowd-hiss.wav" "${voices[@]}" "$work/claps.wav"

# NewGame: a bell-like chime, four notes rising and ringing together.
chime=()
k=0
for f in 783.99 1046.50 1318.51 1567.98; do
    at=$(awk -v k="$k" 'BEGIN { printf "%.3f", k * 0.14 }')
    len=$(awk -v k="$k" 'BEGIN { printf "%.3f", 1.9 - k * 0.14 }')
    part "chime$k" synth "$len" sine "$f" fade l 0.004 "$len" "$len" pad "$at" 0
    # An inharmonic partial gives the metallic colour of a bell; it dies away sooner.
    over=$(awk -v f="$f" 'BEGIN { printf "%.2f", f * 2.76 }')
    part "chime-over$k" synth 0.5 sine "$over" fade l 0.002 0.5 0.5 gain -12 pad "$at" 0
    chime+=("$work/chime$k.wav" "$work/chime-over$k.wav")
    k=$((k + 1))
done
finish NewGame.wav "${chime[@]}"
sox -R "$out/NewGame.wav" "$work/chime-verb.wav" gain -3 pad 0 0.5 reverb 40 50 70 gain -n -1
sox -R "$work/chime-verb.wav" -e signed-integer -b 16 "$out/NewGame.wav" trim 0 2.4 fade q 0 2.4 0.4 gain -n -1
