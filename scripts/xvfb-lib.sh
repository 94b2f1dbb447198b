# Shared by the scripts that run the game under a virtual X server (screenshots, measuring, the
# accessibility bus). Source it, then:
#   xvfb_require TOOL...        stop with a message when a tool is missing
#   xvfb_start WxHxDEPTH        start Xvfb on a free display, export DISPLAY, wait until it answers
#   xvfb_workdir VAR            make a scratch folder, removed at exit, and put its path in VAR
#   xvfb_at_exit COMMAND        run COMMAND at exit (stopping the game), before Xvfb is stopped
#   xvfb_wait_window PID [N]    wait until PID shows a window (N tries of 0.02 s); print its id
#   xvfb_stop PID               stop a process started by the script and wait for it
#   xvfb_start_game PROGRAM DIR start the game on the program folder DIR; sets game (its pid) and
#                               window (the id of its "Belvane" window), stops if none appears
# Everything registered is cleaned up on exit, whether the script ends or fails.

XVFB_PID=""
XVFB_EXIT_HOOKS=()
XVFB_DIRS=()

xvfb_cleanup() {
  local hook dir
  for hook in "${XVFB_EXIT_HOOKS[@]}"; do eval "$hook" 2>/dev/null || true; done
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  for dir in "${XVFB_DIRS[@]}"; do rm -rf "$dir"; done
}
trap xvfb_cleanup EXIT

xvfb_require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
  done
}

xvfb_at_exit() { XVFB_EXIT_HOOKS+=("$1"); }

xvfb_workdir() {
  local dir
  dir=$(mktemp -d)
  XVFB_DIRS+=("$dir")
  printf -v "$1" '%s' "$dir"
}

# Xvfb picks the display itself (-displayfd) and writes its number once it accepts clients.
xvfb_start() {
  local geometry=$1 numfile
  xvfb_require Xvfb
  numfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$numfile" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$numfile" ]; then
    rm -f "$numfile"
    echo "Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$(tr -d '[:space:]' <"$numfile")"
  rm -f "$numfile"
}

xvfb_wait_window() {
  local pid=$1 tries=${2:-500} window=""
  for _ in $(seq "$tries"); do
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.02
  done
  echo "$window"
}

xvfb_stop() {
  [ -n "${1:-}" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

xvfb_start_game() {
  local program=$1 dir=$2
  "$program" --program-dir "$dir" >"$dir/log.txt" 2>&1 &
  game=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Belvane$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "The game window did not appear." >&2; cat "$dir/log.txt" >&2; exit 1; }
  sleep 1.5
}
