#!/usr/bin/env bash
# Starts the game under Xvfb in a scratch program folder and saves screenshots of the start
# screen, the main menu and a table in play, at window sizes 1 and 4.
#   scripts/screenshots.sh [BUILD_DIR] [OUTPUT_DIR]   (OUTPUT_DIR defaults to BUILD_DIR/screenshots)
# Needs xvfb, xdotool and imagemagick (scripts/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-$(dirname "$0")/../build}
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
# The shipped club files, as a fresh installation has them.
cp "$build"/bin/Belvane.clb "$build"/bin/Belvane.net "$work"/

window=""
start_game() { xvfb_start_game "$program" "$work"; }

shot() {  # file
  xdotool mousemove 1919 1199   # no button under the pointer
  sleep 0.3
  import -window "$window" "$out/$1"
  echo "$out/$1"
}

click() {  # x y in window pixels
  xdotool mousemove --window "$window" "$1" "$2" click 1
}

# A focused dialog (welcome, notice) takes the Enter key.
enter() { xdotool key --clearmodifiers Return; }

stop_game() { xvfb_stop "$game"; }

# One run per window size: start screen, main menu, then a game up to the player's first turn.
# Positions are the design places (760 x 500) of "New Player" and the table's main button.
run() {  # size scale [label]
  local size=$1 scale=$2 label=${3:-size$1}
  start_game
  shot "start_$label.png"
  xdotool key --window "$window" space
  sleep 1.5
  window=$(xdotool search --onlyvisible --name '^Belvane$' | head -1)
  shot "menu_$label.png"
  local h; h=$(printf '%.0f' "$(echo "30 * $scale" | bc -l)")
  click "$(printf '%.0f' "$(echo "380 * $scale" | bc -l)")" \
        "$(printf '%.0f' "$(echo "265 * $scale + 5 * $h + 10 * $scale + $h / 2" | bc -l)")"
  sleep 1
  enter            # welcome dialog: "Mr.X" with an empty password
  sleep 3
  local bx by
  bx=$(printf '%.0f' "$(echo "655 * $scale" | bc -l)")
  by=$(printf '%.0f' "$(echo "310 * $scale + 15 * $scale" | bc -l)")
  for _ in 1 2 3; do   # "OK" after the trump, "To Begin", and once more when the suit dialog came
    click "$bx" "$by"
    sleep 2.5
  done
  sleep 4
  shot "table_$label.png"
  stop_game
}

run 1 1
# Window size 4: the settings file written by a first run, with WindowSize (the ninth character
# of the general flags on line 2) set to 4.
start_game
xdotool key --window "$window" space
sleep 1
window=$(xdotool search --onlyvisible --name '^Belvane$' | head -1)
click 380 480    # "Exit": closing from the menu saves the settings
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
stop_game
if [ -f "$work/Belvane.ini" ]; then
  sed -i '2s/^\(........\)./\14/' "$work/Belvane.ini"
  run 4 1.7
  # More card sets at window size 1, from the packages (line 4 of the settings file); 18 and
  # 22 are our own four-colour and large-index decks.
  for package in "$build"/bin/*.dll; do ln -sf "$(cd "$(dirname "$package")" && pwd)/$(basename "$package")" "$work/"; done
  sed -i '2s/^\(........\)./\11/' "$work/Belvane.ini"
  for set in 2 18 22 33 41; do
    sed -i "4s/^[0-9]*/$set/" "$work/Belvane.ini"
    run 1 1 "cardset$set"
  done
else
  echo "No settings file was written; size 4 skipped." >&2
fi
