#!/usr/bin/env bash
# Screenshots of the main menu's extras under Xvfb: the menu at window size 4 with the
# calendar panels, clocks, radio panel and icon columns; the radio window; and a frame of a
# recorded game (taken by the recording test, which records a game at window size 3).
#   scripts/screenshots-extras.sh [BUILD_DIR] [OUTPUT_DIR]   (OUTPUT_DIR defaults to BUILD_DIR/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-$build/screenshots}
program=$build/bin/belvane
[ -x "$program" ] || { echo "No $program: build the game first." >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
source scripts/xvfb-lib.sh   # the working folder is the checkout's root here
xvfb_require Xvfb xdotool import
xvfb_workdir work
xvfb_at_exit 'xvfb_stop "${game:-}"'
xvfb_start 1920x1200x24
cp "$build"/bin/Belvane.clb "$build"/bin/Belvane.net "$build"/bin/ZelRadio.rad "$work"/
for package in "$build"/bin/*.dll; do ln -sf "$(cd "$(dirname "$package")" && pwd)/$(basename "$package")" "$work/"; done

window=""
start_game() { xvfb_start_game "$program" "$work"; }
stop_game() { xvfb_stop "$game"; }
leave_start() {
  xdotool key --window "$window" space
  sleep 2
  window=$(xdotool search --onlyvisible --name '^Belvane$' | head -1)
}

# A first run writes the settings file; then window size 4 (ninth character of line 2).
start_game
leave_start
xdotool mousemove --window "$window" 380 480 click 1   # "Exit" saves the settings
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
stop_game
sed -i '2s/^\(........\)./\14/' "$work/Belvane.ini"

start_game
leave_start
xdotool mousemove 1919 1199
sleep 1
import -window "$window" "$out/extras_menu_size4.png"
echo "$out/extras_menu_size4.png"
# A hint balloon: the pointer rests on the right column's world top ten icon.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool windowfocus --sync "$window" 2>/dev/null || true  # tooltips come to the active window
xdotool mousemove --window "$window" $((WIDTH - 80)) 82
sleep 0.3
xdotool mousemove --window "$window" $((WIDTH - 29)) 82
sleep 2
import -window root -crop 640x200+$((X + WIDTH - 420))+$((Y + 40)) "$out/extras_menu_balloon.png"
echo "$out/extras_menu_balloon.png"
xdotool mousemove 1919 1199
# The radio panel: centred between the left animation and "New Player", below the club table.
read -r rx ry < <(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, g, "x"); print int(g[1] * 0.273), int(g[2] * 0.914) }')
xdotool mousemove --window "$window" "$rx" "$ry" click 3
sleep 2
import -window root "$out/extras_radio_window_screen.png"
radio=$(xdotool search --onlyvisible --name 'Radio' 2>/dev/null | head -1 || true)
if [ -n "$radio" ]; then
  import -window "$radio" "$out/extras_radio_window.png"
  echo "$out/extras_radio_window.png"
fi
stop_game

# A frame of a recorded game.
if [ -x "$build/bin/uiextras_game_recording_test" ]; then
  QT_QPA_PLATFORM=offscreen BELVANE_SHOT_DIR="$out" "$build/bin/uiextras_game_recording_test" \
    --gtest_filter='*250*' >/dev/null 2>&1 && echo "$out/gif-frame.png"
fi
