#!/usr/bin/env bash
# Start-up time (exec to the first mapped window), resident memory after 5 s, and the idle
# CPU use of the start screen and the main menu, measured under Xvfb with a fresh copy of the
# club files. Usage: scripts/measure-ui.sh [BUILD_DIR] [SHOT_DIR]
set -euo pipefail
BUILD=${1:-$(dirname "$0")/../build}
SHOTS=${2:-}
BIN=$BUILD/bin/belvane
[ -x "$BIN" ] || { echo "no $BIN: build the belvane target first" >&2; exit 1; }
source "$(dirname "$0")/xvfb-lib.sh"
xvfb_require Xvfb xdotool

xvfb_workdir WORK
xvfb_at_exit 'xvfb_stop "${APP:-}"'
cp "$BUILD/bin/Belvane.clb" "$BUILD/bin/Belvane.net" "$WORK/"
xvfb_start 1600x1100x24

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
cpu_percent() {  # pid seconds
  local hz a b
  hz=$(getconf CLK_TCK)
  a=$(ticks "$1"); sleep "$2"; b=$(ticks "$1")
  awk -v d=$((b - a)) -v hz="$hz" -v s="$2" 'BEGIN { printf "%.2f", 100 * d / hz / s }'
}
shot() { [ -n "$SHOTS" ] && command -v import >/dev/null && import -window root "$SHOTS/$1.png" || true; }
[ -n "$SHOTS" ] && mkdir -p "$SHOTS"

START=$(date +%s%N)
QT_QPA_PLATFORM=xcb "$BIN" --program-dir "$WORK" >/dev/null 2>&1 &
APP=$!
WIN=""
for _ in $(seq 2000); do  # xdotool's own --sync polls only twice a second
  WIN=$(xdotool search --onlyvisible --pid "$APP" 2>/dev/null | head -1 || true)
  [ -n "$WIN" ] && break
  sleep 0.005
done
MAPPED=$(date +%s%N)
[ -n "$WIN" ] || { echo "no window appeared" >&2; exit 1; }
echo "start-up (exec to first window): $(( (MAPPED - START) / 1000000 )) ms"

sleep 1
echo "start screen idle CPU: $(cpu_percent "$APP" 4) % of one core"
shot start_screen
sleep 0.2
echo "resident memory after 5 s: $(awk '/VmRSS/ {printf "%.1f MiB", $2 / 1024}' /proc/$APP/status)"

xdotool mousemove --window "$WIN" 300 300 click 1
sleep 2
shot main_menu
echo "main menu idle CPU: $(cpu_percent "$APP" 10) % of one core"
echo "resident memory in the menu: $(awk '/VmRSS/ {printf "%.1f MiB", $2 / 1024}' /proc/$APP/status)"
