#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Synthesises the game's four sounds with sox:
#   Pop1.wav     a short pop: a pair found
#   Bonus.wav    a bright, soft plucked arpeggio and chord: the game won
#   Crowd.wav    applause with a murmur under it: a record entry
#   NewGame.wav  an opening chime: the program starts
# All are 16-bit PCM mono at 44100 Hz, under 3 s, at one level with peaks at -1 dBFS. sox runs with -R
# (repeatable): its noise generators and dither get a fixed seed, so every run gives the same bytes.
#
#   tools/make-sounds.sh resources/sounds [docs]    # with a second folder, also each one's spectrogram
set -euo pipefail

out=${1:?usage: make-sounds.sh <output folder> [spectrogram folder]}
spectra=${2:-}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=44100
# With their peaks at -1 dBFS, the sounds' RMS levels over their audible part lie within this many dB of
# each other: each is shaped so that none stands out, and the script fails if one does.
level_spread_db=3
# The audible part: from the first to the last sample within this many dB of the sound's peak.
audible_db=40

# Intermediate parts stay in 32-bit float so they are quantised only once, at the end.
part() { sox -R -n -r $rate -c 1 -e floating-point -b 32 "$work/$1.wav" "${@:2}"; }
mix() { # mix <name> <inputs...>: the parts added together, still in float
    local name=$1
    shift
    if [ $# -gt 1 ]; then
        sox -R -m "$@" -e floating-point -b 32 "$work/$name.wav" gain -n -1
    else
        sox -R "$1" -e floating-point -b 32 "$work/$name.wav" gain -n -1
    fi
}
# rms <file>: the RMS level in dBFS of the file's audible part, from its first to its last sample within
# $audible_db of the peak.
rms() {
    sox "$1" -t dat - | awk -v a=$audible_db '
        /^;/ { next }
        { v[n++] = $2; m = $2 < 0 ? -$2 : $2; if (m > peak) peak = m }
        END {
            floor = peak * 10 ^ (-a / 20)
            for (first = 0; first < n - 1 && (v[first] < 0 ? -v[first] : v[first]) < floor; first++) {}
            for (last = n - 1; last > first && (v[last] < 0 ? -v[last] : v[last]) < floor; last--) {}
            for (i = first; i <= last; i++) sum += v[i] * v[i]
            printf "%.2f\n", 10 * log(sum / (last - first + 1)) / log(10)
        }'
}
finish() { # finish <name> <mixed part>: peak at -1 dBFS, 16-bit PCM
    sox -R "$2" -r $rate -c 1 -e signed-integer -b 16 "$out/$1" gain -n -1
}
# limit <in> <out> <dB>: for noise, whose few high peaks would leave it quiet beside the tones. The
# limiter holds them while the level is raised to <dB> RMS, in a few rounds since it takes a little of
# the level each time. Only for noise: on tones its distortion would add overtones.
limit() {
    local want=$3 round gain
    cp "$1" "$work/level.wav"
    for round in 1 2 3; do
        gain=$(awk -v want="$want" -v have="$(rms "$work/level.wav")" 'BEGIN { printf "%.2f", want - have }')
        sox -R "$work/level.wav" -e floating-point -b 32 "$work/level-next.wav" gain -l "$gain"
        mv "$work/level-next.wav" "$work/level.wav"
    done
    mv "$work/level.wav" "$2"
}

# Pop: a quick drop in pitch that dies away at once, with a tiny click of noise at its start.
part pop-tone synth 0.25 sine 1100-220 fade l 0.001 0.25 0.249
part pop-click synth 0.012 pinknoise highpass 2000 fade q 0.001 0.012 0.01 gain -8
mix pop "$work/pop-tone.wav" "$work/pop-click.wav"
finish Pop1.wav "$work/pop.wav"

# Bonus: a plucked major arpeggio, then the chord rings out softly. The held notes stay below 2 kHz and
# are sines and soft triangles; the brightness is in the short attack of the plucks, which dies at once.
# Only what lies below 2 kHz goes into the reverb, so no bright overtone lingers in its tail.
notes=(523.25 659.26 783.99 1046.50)
plucks=()
for i in "${!notes[@]}"; do
    start=$(awk -v i="$i" 'BEGIN { printf "%.3f", i * 0.1 }')
    part "bonus-pluck$i" synth 0.3 pluck "${notes[$i]}" lowpass 5000 fade q 0.002 0.3 0.25 pad "$start" 0
    plucks+=("$work/bonus-pluck$i.wav")
done
rings=()
k=0
for f in 523.25 783.99 1046.50 1318.51; do
    part "bonus-ring$k" synth 1.5 sine "$f" tremolo 5.5 12 fade h 0.05 1.5 1.2 gain -4 pad 0.32 0
    # A triangle's overtones are soft; the filters keep the held ones below 2 kHz all the same.
    part "bonus-soft$k" synth 1.5 triangle "$f" lowpass 1600 lowpass 1600 fade h 0.05 1.5 1.4 gain -16 pad 0.32 0
    rings+=("$work/bonus-ring$k.wav" "$work/bonus-soft$k.wav")
    k=$((k + 1))
done
mix bonus-plucks "${plucks[@]}"
mix bonus-rings "${rings[@]}"
sox -R "$work/bonus-plucks.wav" "$work/bonus-plucks-low.wav" sinc -2000
sox -R -m "$work/bonus-plucks-low.wav" "$work/bonus-rings.wav" "$work/bonus-wet.wav" gain -3 pad 0 0.6 \
    reverb 35 60 60 sinc -2000 trim 0 2.1
sox -R "$work/bonus-plucks.wav" "$work/bonus-dry.wav" pad 0 1.8 trim 0 2.1
sox -R -m -v 0.6 "$work/bonus-dry.wav" -v 1 "$work/bonus-wet.wav" "$work/bonus-verb.wav" \
    fade q 0.003 2.1 0.4 gain -n -1
finish Bonus.wav "$work/bonus-verb.wav"

# Crowd: applause. Many hands clap at random moments, thickening quickly and thinning out at the end;
# each clap is a burst of noise a few milliseconds long, band-limited around its own pitch, with a
# murmur of voices under it. Times, pitches and strengths come from a fixed seed.
length=2.5
part crowd-murmur synth $length pinknoise band 500 400 tremolo 3.1 40 tremolo 1.3 30 \
    fade q 0.3 $length 0.9 gain -10
claps=()
n=0
while read -r at centre width strength; do
    n=$((n + 1))
    part "clap$n" synth 0.045 whitenoise band "$centre" "$width" fade l 0.0008 0.045 0.042 \
        gain "$strength" pad "$at" 0
    claps+=("$work/clap$n.wav")
done < <(awk -v len=$length 'BEGIN {
    srand(2024); t = 0.02
    while (t < len - 0.15) {
        # How many hands are clapping: up in a fifth of a second, down over the last second.
        e = t < 0.2 ? t / 0.2 : (t > len - 1.0 ? (len - 0.15 - t) / 0.85 : 1)
        if (rand() < 0.25 + 0.75 * e)
            printf "%.4f %d %d %.1f\n", t, 900 + rand() * 1700, 500 + rand() * 900, -14 * (1 - e) - rand() * 7
        t += 0.008 + rand() * 0.03
    }
}')
# A clap's resonance leaks noise far outside its band; a steep filter cuts what a hand would not make.
sox -R -m "${claps[@]}" -e floating-point -b 32 "$work/claps.wav" sinc 250-6000 gain -n -3
mix crowd-mix "$work/claps.wav" "$work/crowd-murmur.wav"
sox -R "$work/crowd-mix.wav" "$work/crowd.wav" trim 0 $length fade q 0.01 $length 0.6
limit "$work/crowd.wav" "$work/crowd-loud.wav" -9
# The limiter's edges spread a little noise over the whole band; the same filter takes it off again.
sox -R "$work/crowd-loud.wav" "$work/crowd-final.wav" gain -3 sinc 150-6000
finish Crowd.wav "$work/crowd-final.wav"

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
mix chime-dry "${chime[@]}"
sox -R "$work/chime-dry.wav" "$work/chime.wav" gain -3 pad 0 0.5 reverb 40 50 70 trim 0 2.4 fade q 0.003 2.4 0.4 \
    gain -n -1
finish NewGame.wav "$work/chime.wav"

levels=()
for f in Pop1 Bonus Crowd NewGame; do
    levels+=("$(rms "$out/$f.wav")")
    printf '%-12s RMS %6s dBFS over its audible part\n' "$f.wav" "${levels[-1]}"
done
if ! printf '%s\n' "${levels[@]}" | awk -v most=$level_spread_db '
    NR == 1 { lo = $1; hi = $1 } { lo = $1 < lo ? $1 : lo; hi = $1 > hi ? $1 : hi }
    END { printf "spread %.2f dB\n", hi - lo; exit !(hi - lo <= most) }'; then
    echo "The sounds are not at one level" >&2
    exit 1
fi
if [ -n "$spectra" ]; then
    mkdir -p "$spectra"
    for f in Pop1 Bonus Crowd NewGame; do
        sox "$out/$f.wav" -n spectrogram -o "$spectra/$f.png"
    done
fi
