#!/usr/bin/env bash
# Makes the web music player's songs: five short tunes played by sox's plucked-string and
# organ synthesis from note lists written here, as MP3 files named artist~title.mp3, and the
# playlist page _playlist.html listing them. Usage: make_songs.sh OUT_DIR
set -euo pipefail
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# note NAME LENGTH(s) VOICE -> one WAV segment
note() {
  local n=$1 len=$2 voice=$3 i=$4
  if [ "$n" = "r" ]; then
    sox -n -r 44100 -c 1 "$work/n$i.wav" trim 0 "$len"
  elif [ "$voice" = "pluck" ]; then
    sox -n -r 44100 -c 1 "$work/n$i.wav" synth "$len" pluck "$n" vol 0.6 fade 0 "$len" 0.05
  else
    sox -n -r 44100 -c 1 "$work/n$i.wav" synth "$len" sine "$n" sine "$n" vol 0.25 fade 0.02 "$len" 0.08
  fi
}

# song FILE BEAT VOICE NOTES... (a note is NAME:BEATS); the melody is played twice over a
# soft drone on its first note, an octave down.
song() {
  local file=$1 beat=$2 voice=$3
  shift 3
  local i=0 parts=()
  for pass in 1 2; do
    for nb in "$@"; do
      local n=${nb%%:*} b=${nb##*:}
      note "$n" "$(echo "$beat * $b" | bc -l)" "$voice" "$i"
      parts+=("$work/n$i.wav")
      i=$((i + 1))
    done
  done
  sox "${parts[@]}" "$work/melody.wav"
  local len
  len=$(soxi -D "$work/melody.wav")
  local root=${1%%:*}
  sox -n -r 44100 -c 1 "$work/drone.wav" synth "$len" sine "${root%[0-9]}2" vol 0.08 fade 1 "$len" 1
  sox -m "$work/melody.wav" "$work/drone.wav" -c 2 "$work/song.wav" reverb 30 norm -3
  sox "$work/song.wav" -C 128 "$out/$file"
  echo "$file" >> "$work/list"
}

song "Belvane_Quartet~Morning_Deal.mp3" 0.28 pluck \
  C4:1 E4:1 G4:1 C5:2 B4:1 G4:1 A4:2 F4:1 A4:1 G4:3 r:1 E4:1 G4:1 C5:1 E5:2 D5:1 C5:1 B4:2 G4:1 B4:1 C5:4
song "Belvane_Quartet~Trump_Waltz.mp3" 0.3 pluck \
  D4:2 F4:1 A4:1 A4:2 D5:1 C5:1 A4:3 G4:2 B4:1 D5:1 D5:2 C5:1 B4:1 A4:3 F4:2 A4:1 D5:1 F5:2 E5:1 D5:1 D5:3
song "Card_Table_Band~Sixty-Six.mp3" 0.22 organ \
  G4:1 G4:1 A4:1 B4:1 D5:2 B4:2 A4:1 G4:1 E4:2 G4:2 r:1 C5:1 B4:1 A4:1 G4:2 E4:2 D4:1 E4:1 G4:4
song "Card_Table_Band~Evening_Candles.mp3" 0.4 organ \
  E4:2 G4:1 B4:1 A4:2 G4:2 E4:2 D4:2 E4:4 G4:2 A4:1 B4:1 D5:2 B4:2 A4:2 G4:2 E4:4
song "Zel_Strings~Marriage_of_Forty.mp3" 0.25 pluck \
  A3:1 C4:1 E4:1 A4:1 G4:1 E4:1 C4:2 F3:1 A3:1 C4:1 F4:1 E4:1 C4:1 A3:2 G3:1 B3:1 D4:1 G4:1 F4:1 D4:1 B3:2 A3:4

cp "$work/list" "$out/_playlist.html"
