#!/usr/bin/env bash
# Makes the built-in sound effects as short 44.1 kHz mono WAV files with sox: card noises are
# shaped noise bursts, chimes and fanfares are synthesised, the chat sound comes from the
# freedesktop sound theme.   usage: make_sounds.sh <out-dir> [freedesktop-stereo-dir]
set -euo pipefail
out=$1
fd=${2:-/usr/share/sounds/freedesktop/stereo}
mkdir -p "$out"
tmp=$(mktemp -d "$out/.work.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fmt=(-r 44100 -b 16 -c 1)

# finish <in> <name> <peak dB>: mono, trimmed ends without clicks, normalised to a common peak.
finish() {
  sox "$1" "${fmt[@]}" "$tmp/f.wav" remix - fade q 0.003 -0 0.02 norm "$3"
  mv "$tmp/f.wav" "$out/$2.wav"
}

# note <file> <seconds> <synth args...>: one synthesised note with a plucked or bell decay.
note() {
  local file=$1 len=$2
  shift 2
  sox -n "${fmt[@]}" "$file" synth "$len" "$@" fade l 0.004 "$len" "$(echo "$len * 0.9" | bc -l)"
}

# seq <file> <gap seconds> <note files...>: notes started one gap apart, overlapping.
seq_notes() {
  local file=$1 gap=$2
  shift 2
  local args=() i=0
  for n in "$@"; do
    sox "$n" "$tmp/pad$i.wav" pad "$(echo "$gap * $i" | bc -l)" 0
    args+=("$tmp/pad$i.wav")
    i=$((i + 1))
  done
  if [ ${#args[@]} -eq 1 ]; then cp "${args[0]}" "$file"; else sox -m "${args[@]}" "$file"; fi
}

# bell <file> <seconds> <Hz>: a struck bell with inharmonic partials.
bell() {
  local file=$1 len=$2 f=$3
  sox -n "${fmt[@]}" "$tmp/b1.wav" synth "$len" sine "$f" fade l 0.002 "$len" "$len"
  sox -n "${fmt[@]}" "$tmp/b2.wav" synth "$(echo "$len * 0.6" | bc -l)" sine "$(echo "$f * 2.76" | bc -l)" \
    fade l 0.002 -0 "$(echo "$len * 0.6" | bc -l)" vol 0.35
  sox -n "${fmt[@]}" "$tmp/b3.wav" synth "$(echo "$len * 0.3" | bc -l)" sine "$(echo "$f * 5.4" | bc -l)" \
    fade l 0.001 -0 "$(echo "$len * 0.3" | bc -l)" vol 0.15
  sox -m "$tmp/b1.wav" "$tmp/b2.wav" "$tmp/b3.wav" "$file"
}

# snap <file> <seconds> <highpass Hz> <volume>: one card hitting cloth.
snap() {
  sox -n "${fmt[@]}" "$tmp/sn.wav" synth "$2" whitenoise vol 0.5 fade q 0.001 "$2" "$(echo "$2 * 0.85" | bc -l)" \
    highpass "$3" lowpass 7000 vol "$4"
  sox -n "${fmt[@]}" "$tmp/th.wav" synth "$2" sine 140 fade q 0.001 "$2" "$(echo "$2 * 0.9" | bc -l)" vol "$(echo "$4 * 0.5" | bc -l)"
  sox -m "$tmp/sn.wav" "$tmp/th.wav" "$1"
}

# Card sounds.
snap "$tmp/hod.wav" 0.07 900 1.0
sox "$tmp/hod.wav" "$tmp/hod2.wav" reverb 15 50 20 pad 0 0.05
finish "$tmp/hod2.wav" WHodsDo -4

# Shuffle and deal: a riffle of quick snaps, then three cards thrown down.
riffle=()
for i in $(seq 0 15); do
  snap "$tmp/r$i.wav" 0.025 $((1800 + (i * 373) % 1400)) "0.$((40 + (i * 7) % 50))"
  sox "$tmp/r$i.wav" "$tmp/rp$i.wav" pad "$(echo "0.028 * $i" | bc -l)" 0
  riffle+=("$tmp/rp$i.wav")
done
sox -m "${riffle[@]}" "$tmp/riffle.wav"
snap "$tmp/d1.wav" 0.06 1000 1.0
seq_notes "$tmp/deal.wav" 0.12 "$tmp/d1.wav" "$tmp/d1.wav" "$tmp/d1.wav"
sox "$tmp/riffle.wav" "$tmp/deal.wav" "$tmp/taso.wav" reverb 10 50 20
finish "$tmp/taso.wav" WTasoKo -4

# Chimes.
bell "$tmp/ding.wav" 1.2 1318.5
finish "$tmp/ding.wav" WDing_1 -5

bell "$tmp/s1.wav" 0.9 784
bell "$tmp/s2.wav" 1.1 1046.5
seq_notes "$tmp/says20.wav" 0.16 "$tmp/s1.wav" "$tmp/s2.wav"
finish "$tmp/says20.wav" WSays20 -4

bell "$tmp/f1.wav" 0.8 1046.5
bell "$tmp/f2.wav" 0.8 1318.5
bell "$tmp/f3.wav" 1.3 1568
seq_notes "$tmp/says40.wav" 0.13 "$tmp/f1.wav" "$tmp/f2.wav" "$tmp/f3.wav"
finish "$tmp/says40.wav" WSays40 -3

# Refusal: two short low buzzes.
sox -n "${fmt[@]}" "$tmp/w1.wav" synth 0.11 square 196 vol 0.5 lowpass 1400 fade q 0.004 0.11 0.03
sox -n "${fmt[@]}" "$tmp/w2.wav" synth 0.18 square 147 vol 0.5 lowpass 1200 fade q 0.004 0.18 0.06
sox "$tmp/w1.wav" "$tmp/w2.wav" "$tmp/wrong.wav" pad 0 0.02
finish "$tmp/wrong.wav" WWrongs -11

# Deal and game results: plucked notes, up for a win, down for a loss.
note "$tmp/c5.wav" 0.6 pluck C5
note "$tmp/e5.wav" 0.6 pluck E5
note "$tmp/g5.wav" 0.8 pluck G5
note "$tmp/c6.wav" 1.0 pluck C6
note "$tmp/g4.wav" 0.6 pluck G4
note "$tmp/eb4.wav" 0.6 pluck Eb4
note "$tmp/c4.wav" 1.0 pluck C4
seq_notes "$tmp/gut.wav" 0.12 "$tmp/c5.wav" "$tmp/g5.wav"
finish "$tmp/gut.wav" WKoGutX -5
seq_notes "$tmp/badx.wav" 0.14 "$tmp/e5.wav" "$tmp/c5.wav"
finish "$tmp/badx.wav" WKoBadX -6
seq_notes "$tmp/good.wav" 0.11 "$tmp/c5.wav" "$tmp/e5.wav" "$tmp/g5.wav" "$tmp/c6.wav"
finish "$tmp/good.wav" WKoGood -4
seq_notes "$tmp/bads.wav" 0.2 "$tmp/g4.wav" "$tmp/eb4.wav" "$tmp/c4.wav"
finish "$tmp/bads.wav" WKoBads -5

# Series results: a brass-like fanfare, a bright arpeggio with a bell, a falling lament.
brass() {
  sox -n "${fmt[@]}" "$1" synth "$2" sawtooth "$3" sawtooth "$(echo "$3 * 1.004" | bc -l)" \
    vol 0.5 lowpass 2200 fade q 0.02 "$2" 0.08 vol 0.5
}
brass "$tmp/b_g4.wav" 0.16 392
brass "$tmp/b_c5.wav" 0.16 523.25
brass "$tmp/b_e5.wav" 0.16 659.25
brass "$tmp/b_g5l.wav" 0.9 783.99
sox "$tmp/b_g4.wav" "$tmp/b_c5.wav" "$tmp/b_e5.wav" "$tmp/b_g5l.wav" "$tmp/fan.wav"
bell "$tmp/fanbell.wav" 1.4 1568
sox "$tmp/fanbell.wav" "$tmp/fanbell2.wav" pad 0.48 0 vol 0.6
sox -m "$tmp/fan.wav" "$tmp/fanbell2.wav" "$tmp/best.wav" reverb 30
finish "$tmp/best.wav" WFiBest -5

seq_notes "$tmp/fgood.wav" 0.09 "$tmp/c5.wav" "$tmp/e5.wav" "$tmp/g5.wav" "$tmp/c6.wav" "$tmp/g5.wav" "$tmp/c6.wav"
bell "$tmp/gbell.wav" 1.1 2093
sox "$tmp/gbell.wav" "$tmp/gbell2.wav" pad 0.5 0 vol 0.5
sox -m "$tmp/fgood.wav" "$tmp/gbell2.wav" "$tmp/fgood2.wav" reverb 25
finish "$tmp/fgood2.wav" WFiGood -4

for n in 0 1 2; do
  brass "$tmp/l$n.wav" 0.36 "$(echo "196 * e(-$n * l(2) / 12)" | bc -l)"
done
brass "$tmp/l3.wav" 1.0 174.61
sox "$tmp/l3.wav" "$tmp/l3v.wav" tremolo 6 40
sox "$tmp/l0.wav" "$tmp/l1.wav" "$tmp/l2.wav" "$tmp/l3v.wav" "$tmp/fbads.wav" reverb 20
finish "$tmp/fbads.wav" WFiBads -7

# Move clock ticks: a soft tick while time remains, a sharper double beep near the end.
sox -n "${fmt[@]}" "$tmp/ta.wav" synth 0.05 sine 1800 fade q 0.001 0.05 0.045 highpass 600
sox "$tmp/ta.wav" "$tmp/ta2.wav" pad 0 0.05
finish "$tmp/ta2.wav" STimerA -12
sox -n "${fmt[@]}" "$tmp/tb1.wav" synth 0.07 square 1244 vol 0.5 lowpass 3000 fade q 0.002 0.07 0.02
sox "$tmp/tb1.wav" "$tmp/tb1.wav" "$tmp/tb.wav" pad 0 0.03
finish "$tmp/tb.wav" STimerB -12

# Dialog opening: a soft rising swish of paper ending in a light ping.
sox -n "${fmt[@]}" "$tmp/swish.wav" synth 0.16 pinknoise vol 0.4 highpass 1500 lowpass 6000 fade h 0.12 0.16 0.04
note "$tmp/ping1.wav" 0.35 pluck E6
note "$tmp/ping2.wav" 0.45 pluck B6
seq_notes "$tmp/ping.wav" 0.07 "$tmp/ping1.wav" "$tmp/ping2.wav"
sox "$tmp/ping.wav" "$tmp/ping_d.wav" pad 0.11 0 vol 0.8
sox -m "$tmp/swish.wav" "$tmp/ping_d.wav" "$tmp/open.wav"
finish "$tmp/open.wav" WOpenFo -7

# Chat message: from the freedesktop sound theme (GPL-2+).
sox "$fd/message-new-instant.oga" "$tmp/chat.wav" trim 0 0.8
finish "$tmp/chat.wav" WToMenK -5
