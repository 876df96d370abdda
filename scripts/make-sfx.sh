#!/usr/bin/env bash
# Synthesises the app's sound effects with sox and encodes them as small mono MP3 files in
# assets/sfx/, plus the iOS reminder sound assets/sfx/guitar.caf. The files are committed; the
# build only copies them, so run this by hand after changing a sound and commit the result.
# sox runs in repeatable mode (-R), so its noise and dither are seeded the same on every run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$here/assets/sfx"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

rate=44100
bitrate=64

# synth FILE CHANNELS SOX-ARGS...: renders a sound from nothing; several channels are mixed down to
# one at the end, which lets one call layer notes (one per channel, each with its own delay).
synth() {
  local name="$1" channels="$2"
  shift 2
  sox -R -n -r "$rate" -c "$channels" -b 16 "$tmp/$name.raw.wav" synth "$@"
  sox -R "$tmp/$name.raw.wav" -c 1 "$tmp/$name.wav" remix - gain -n -3
}

# layer FILE IN...: mixes already rendered sounds into one.
layer() {
  local name="$1"
  shift
  local inputs=()
  for i in "$@"; do inputs+=("$tmp/$i.wav"); done
  sox -R -m "${inputs[@]}" "$tmp/$name.wav" gain -n -3
}

# post FILE SOX-EFFECTS...: applies effects to a rendered sound in place.
post() {
  local name="$1"
  shift
  sox -R "$tmp/$name.wav" "$tmp/$name.post.wav" "$@"
  mv "$tmp/$name.post.wav" "$tmp/$name.wav"
}

mp3() {
  local name="$1" file="$2"
  lame --quiet --noreplaygain -m m --cbr -b "$bitrate" -q 2 "$tmp/$name.wav" "$out/$file"
}

# A strum: the notes of a chord plucked a few milliseconds apart, low to high.
strum() {
  local name="$1" length="$2" spread="$3"
  shift 3
  local notes=() delays=() n=0
  for note in "$@"; do
    notes+=(pluck "$note")
    delays+=("$(awk -v n="$n" -v s="$spread" 'BEGIN { printf "%.3f", n * s }')")
    n=$((n + 1))
  done
  synth "$name" "$n" "$length" "${notes[@]}" delay "${delays[@]}" fade q 0.002 "$length" 0.3
}

# A struck tone with a couple of partials and a percussive decay (marimba, bell, star notes).
struck() {
  local name="$1" length="$2" freq="$3" partials="$4" bright="$5"
  local args=(sine "$freq")
  local ch=1
  for p in $partials; do
    args+=(sine "$(awk -v f="$freq" -v p="$p" 'BEGIN { printf "%.1f", f * p }')")
    ch=$((ch + 1))
  done
  local gains=""
  gains="1"
  for ((i = 1; i < ch; i++)); do gains="$gains $(awk -v b="$bright" -v i="$i" 'BEGIN { printf "%.3f", b / i }')"; done
  sox -R -n -r "$rate" -c "$ch" -b 16 "$tmp/$name.raw.wav" synth "$length" "${args[@]}"
  local remix=()
  local i=1
  for g in $gains; do remix+=("${i}v${g}"); i=$((i + 1)); done
  local joined
  joined="$(IFS=,; echo "${remix[*]}")"
  sox -R "$tmp/$name.raw.wav" -c 1 "$tmp/$name.wav" gain -9 remix "$joined" fade l 0.003 "$length" "$(awk -v l="$length" 'BEGIN { print l - 0.004 }')" gain -n -3
}

# A short sequence of struck tones, STEP seconds apart.
melody() {
  local name="$1" length="$2" step="$3" partials="$4" bright="$5"
  shift 5
  local parts=() n=0
  for f in "$@"; do
    struck "$name.$n" "$length" "$f" "$partials" "$bright"
    post "$name.$n" pad "$(awk -v n="$n" -v s="$step" 'BEGIN { printf "%.3f", n * s }')"
    parts+=("$name.$n")
    n=$((n + 1))
  done
  if [ "$n" -eq 1 ]; then mv "$tmp/$name.0.wav" "$tmp/$name.wav"; else layer "$name" "${parts[@]}"; fi
}

# Menu taps: a soft pop falling in pitch, and its mirror for closing.
synth touch 1 0.12 sine 1500:600 fade q 0.004 0.12 0.1
post touch lowpass 4000
mp3 touch touch.mp3
synth touchrev 1 0.14 sine 600:1500 fade q 0.09 0.14 0.04
post touchrev lowpass 4000
mp3 touchrev touch-reverse.mp3

# The map appears: a dry rustle of band-limited pink noise that swells and fades.
synth hay 1 0.7 pinknoise fade q 0.15 0.7 0.45
post hay bandpass 2800 1.2q tremolo 18 40 gain -n -6
mp3 hay hay.mp3

# A level is chosen: a quick, bright upward strum.
strum blip 0.6 0.012 G3 B3 D4 G4 B4 G5
mp3 blip guitar-st-uppy.mp3

# The map's marker: four strums of a I-vi-IV-V round, used in turn.
strum strum1 1.2 0.025 C3 E3 G3 C4 E4 G4
mp3 strum1 guitar-st-1.mp3
strum strum2 1.2 0.025 A2 E3 A3 C4 E4 A4
mp3 strum2 guitar-st-2.mp3
strum strum3 1.2 0.025 F2 C3 F3 A3 C4 F4
mp3 strum3 guitar-st-3.mp3
strum strum4 1.2 0.025 G2 B2 D3 G3 B3 G4
mp3 strum4 guitar-st-4.mp3

# A bubble: a fast rising sine with a round, short tail.
synth bubble 1 0.13 sine 350:1300 fade q 0.005 0.13 0.07
mp3 bubble bubble.mp3

# A positive block is pulled in: a rising breath of noise that ends on a soft tap.
synth suck 1 0.3 pinknoise fade t 0.28 0.3 0.02
post suck highpass 1200 lowpass 6000
synth tap 1 0.08 sine 900:500 fade q 0.002 0.08 0.07
post tap pad 0.27
layer approach suck tap
mp3 approach sucktap.mp3

# A negative block is thrown away: a soft explosion, low brown noise with a long decay.
synth boom 1 0.9 brownnoise fade q 0.004 0.9 0.85
post boom lowpass 500 overdrive 6 lowpass 900
synth thud 1 0.25 sine 110:45 fade q 0.002 0.25 0.22
layer reject boom thud
mp3 reject explosion.mp3

# A level's goal is reached: a marimba run up a major arpeggio.
melody clearall 0.35 0.09 "4 10" 0.35 523.25 659.25 783.99 1046.5
mp3 clearall marimba.mp3

# The right block is taken away after a wrong choice: a muted click.
synth click 1 0.1 pinknoise fade q 0.001 0.1 0.095
post click bandpass 2500 2q
synth clickbody 1 0.1 sine 1800 fade q 0.001 0.1 0.098
layer mutedring click clickbody
mp3 mutedring click.mp3

# Stars in the result view: won stars ring bright and climb with the count; lost stars are lower,
# shorter and muffled.
melody star1 0.6 0.0 "2 3" 0.3 880
post star1 pad 0 0.1
mp3 star1 star-1.mp3
melody star2 0.6 0.08 "2 3" 0.3 880 1108.73
mp3 star2 star-2.mp3
melody star3 0.7 0.08 "2 3" 0.3 880 1108.73 1318.51
mp3 star3 star-3.mp3
melody star1n 0.35 0.0 "2" 0.15 293.66
post star1n lowpass 900
mp3 star1n star-1n.mp3
melody star2n 0.35 0.07 "2" 0.15 293.66 261.63
post star2n lowpass 900
mp3 star2n star-2n.mp3
melody star3n 0.4 0.07 "2" 0.15 293.66 261.63 220
post star3n lowpass 900
mp3 star3n star-3n.mp3

# Memory round: a fanfare strum over a high arpeggio for the right choice, a drooping pair of
# notes for a wrong one.
strum crownstrum 1.3 0.02 C3 G3 C4 E4 G4 C5
melody crownbell 0.5 0.1 "2 3" 0.25 1046.5 1318.51 1567.98 2093
layer crown crownstrum crownbell
mp3 crown crown-win.mp3
synth fail1 1 0.3 triangle 392 fade q 0.01 0.3 0.1
synth fail2 1 0.45 triangle 311.13:293.66 fade q 0.01 0.45 0.3
post fail2 pad 0.25
layer fail fail1 fail2
post fail lowpass 1500
mp3 fail fail.mp3

# A statement goes into the toolbox: a pop and a small two-note ding.
synth tbpop 1 0.06 sine 400:900 fade q 0.002 0.06 0.05
melody tbding 0.35 0.07 "3" 0.2 987.77 1479.98
post tbding pad 0.04
layer toolboxadd tbpop tbding
mp3 toolboxadd toolbox-add.mp3

# The relevancy question is answered: a warm ding-dong up a fourth.
melody relevant 0.5 0.15 "2 3" 0.2 659.25 880
mp3 relevant relevant.mp3

# The assessment result: a shimmering magnetic sweep that settles on a chord.
synth magsweep 2 1.0 sine 220:660 sine 223:668 fade q 0.2 1.0 0.5
post magsweep tremolo 7 50 chorus 0.6 0.9 50 0.4 0.25 2 -t
melody magchord 0.6 0.0 "2" 0.2 659.25
post magchord pad 0.55
layer magnetik magsweep magchord
mp3 magnetik magnetik.mp3

# The toolbox round starts: a harp glissando up two octaves of a pentatonic scale.
harpnotes=(C4 D4 E4 G4 A4 C5 D5 E5 G5 A5 C6)
harpargs=() harpdelays=()
for i in "${!harpnotes[@]}"; do
  harpargs+=(pluck "${harpnotes[$i]}")
  harpdelays+=("$(awk -v i="$i" 'BEGIN { printf "%.3f", i * 0.07 }')")
done
synth harp "${#harpnotes[@]}" 1.35 "${harpargs[@]}" delay "${harpdelays[@]}" fade q 0.002 1.35 0.4
post harp reverb 30 50 60
post harp trim 0 1.35
mp3 harp harp.mp3

# The memory round starts: two gentle high beeps.
synth beep1 1 0.12 triangle 1318.51 fade q 0.005 0.12 0.05
synth beep2 1 0.16 triangle 1760 fade q 0.005 0.16 0.08
post beep2 pad 0.17
layer alert beep1 beep2
mp3 alert alert.mp3

# The mood check-in: a soft bell with inharmonic partials and a long ring.
melody bell 1.3 0.0 "2.76 5.4 8.93" 0.5 587.33
mp3 bell bell.mp3

# A mood face or gender is chosen: a water drop, a quick falling plop with a rising tail.
synth drop1 1 0.07 sine 1600:500 fade q 0.002 0.07 0.03
synth drop2 1 0.12 sine 500:900 fade q 0.002 0.12 0.11
post drop2 pad 0.06
layer drop drop1 drop2
mp3 drop drop.mp3

# The waves round: a swoosh of brown and pink noise that rolls in and out.
synth wavebody 2 1.35 brownnoise pinknoise fade q 0.55 1.35 0.75
post wavebody lowpass 1800 tremolo 1.2 30
mp3 wavebody wave.mp3

# The iOS reminder: a slow, full strum kept as uncompressed 16-bit CAF.
strum reminder 1.5 0.04 E2 B2 E3 G#3 B3 E4
sox -R "$tmp/reminder.wav" -e signed-integer -b 16 "$out/guitar.caf"

echo "make-sfx: wrote $(ls "$out" | wc -l) files to $out"
