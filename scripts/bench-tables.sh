#!/usr/bin/env bash
# The table server under load: one belvane-club with N game tables on loopback, filled by
# belvane-table-bench's computer-played copies; prints frames per second, the forwarding
# latency as the copies see it and as the server measures it, and the server's CPU and memory
# per table.
#
#   scripts/bench-tables.sh [--build DIR] [--tables N] [--idle-tables K] [--seconds S] [--pace MS]
#                           [--generators G] [--server-nice N] [--table-threads T] [--flood]
#
# --pace MS: each copy answers MS ms after its turn (default 0: at once, a saturated server).
# --generators G: split the copies over G bench processes (default: one for every 25 tables;
#   a single process with hundreds of copies measures mostly its own delays).
# --idle-tables K: the server holds K more tables that nobody plays (listening, no connections),
#   to see what open but quiet tables cost the playing ones.
# --flood: one more table where seat 1 floods chat as fast as the server takes it (seats 2..4
#   read), to see what an attack on one table costs the others.
# --table-threads T: the server's event loops (belvane-club serve --table-threads).
# At the end: the server's CPU per frame delivered to the copies, and its memory growth per
# playing table (resident memory while the copies play, less before they sat down).
# --server-nice N: run the server at niceness N (negative needs root), to tell the machine's
# scheduling delays apart from the server's own time.
# BENCH_SERVER_ENV="NAME=VALUE ...": environment of the server alone (e.g. QT_NO_GLIB=1).
# Loopback only; not part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
tables=100
seconds=20
pace=0
generators=
nice_level=0
idle=0
threads=
flood=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --tables) tables=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --pace) pace=$2; shift 2 ;;
    --generators) generators=$2; shift 2 ;;
    --server-nice) nice_level=$2; shift 2 ;;
    --idle-tables) idle=$2; shift 2 ;;
    --table-threads) threads=$2; shift 2 ;;
    --flood) flood=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
club="$build/bin/belvane-club"
bench="$build/bin/belvane-table-bench"
[ -n "$generators" ] || generators=$(((tables + 24) / 25))
[ -x "$club" ] && [ -x "$bench" ] || { echo "build belvane-club and belvane-table-bench first" >&2; exit 1; }
work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A free run of ports for the tables, below the ephemeral range the copies' own ports come from.
base=""
low=$(cut -f1 /proc/sys/net/ipv4/ip_local_port_range)
served=$((tables + idle + flood))
for _ in $(seq 50); do
  candidate=$((10000 + RANDOM % (low - 10000 - served - 1)))
  if ! ss -Htln | awk '{print $4}' | grep -Eq ":($(seq -s'|' $((candidate + 1)) $((candidate + served))))\$"; then
    base=$candidate
    break
  fi
done
[ -n "$base" ] || { echo "no free ports" >&2; exit 1; }

"$club" init --db "sqlite:$work/club.db" >/dev/null
env ${BENCH_SERVER_ENV:-} nice -n "$nice_level" "$club" serve --db "sqlite:$work/club.db" --listen 127.0.0.1:0 --tables "$base" --table-count "$served" --open-tables \
  --computers -1 --table-stats ${threads:+--table-threads "$threads"} >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do grep -q "serving" "$work/server.log" 2>/dev/null && break; sleep 0.1; done
grep -q "serving" "$work/server.log" || { cat "$work/server.log" >&2; exit 1; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
cpu_of() { awk '{print $14 + $15}' "/proc/$server_pid/stat"; }
rss_of() { awk '/^VmRSS:/ {print $2}' "/proc/$server_pid/status"; }
cpu_before=$(cpu_of)
rss_before=$(rss_of)
(sleep $((seconds > 4 ? seconds - 2 : seconds / 2)); rss_of >"$work/rss_during") &
rss_pid=$!
per=$(((tables + generators - 1) / generators))
pids=()
first=1
g=0
while [ "$first" -le "$tables" ]; do
  n=$((tables - first + 1))
  [ "$n" -gt "$per" ] && n=$per
  extra=()
  [ "$g" = 0 ] && extra=(--server-pid "$server_pid" --server-tables "$served")
  "$bench" --base-port "$base" --first-table "$first" --tables "$n" --seconds "$seconds" --pace "$pace" \
    "${extra[@]}" >"$work/bench$g.log" 2>&1 &
  pids+=($!)
  first=$((first + n))
  g=$((g + 1))
done
if [ "$flood" = 1 ]; then
  "$bench" --base-port "$base" --flood-table "$served" --seconds "$seconds" >"$work/flood.log" 2>&1 &
  pids+=($!)
fi
for p in "${pids[@]}"; do wait "$p" || true; done
cpu_after=$(cpu_of)
wait "$rss_pid" || true
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 0; i < g; i++)); do
  [ "$g" -gt 1 ] && echo "generator $((i + 1)) of $g:"
  cat "$work/bench$i.log"
done
[ "$flood" = 1 ] && cat "$work/flood.log"
# Frames delivered: each generator's frames per second times its seconds.
frames=$(cat "$work"/bench*.log | sed -nE 's/^tables [0-9]+, ([0-9.]+) s: .* ([0-9.]+) frames\/s received.*/\1 \2/p' |
  awk '{n += $1 * $2} END {printf "%.0f", n}')
ticks=$(getconf CLK_TCK)
awk -v c0="$cpu_before" -v c1="$cpu_after" -v t="$ticks" -v f="$frames" -v s="$seconds" -v n="$tables" \
  -v k="$idle" -v r0="$rss_before" -v r1="$(cat "$work/rss_during" 2>/dev/null || echo 0)" 'BEGIN {
  cpu = (c1 - c0) / t
  printf "server, %d playing tables and %d idle: CPU %.2f s in %d s (%.1f %% of a core), %d frames delivered, " \
         "%.1f us of CPU per frame delivered\n", n, k, cpu, s, 100 * cpu / s, f, (f > 0 ? 1e6 * cpu / f : 0)
  printf "server memory: RSS %d KiB before the copies sat down, %d KiB while they play: %.1f KiB per playing table\n",
         r0, r1, (r1 - r0) / n
}'
# The server's own figures come when it stops.
kill -TERM "$server_pid"
wait "$server_pid" 2>/dev/null || true
server_pid=""
grep -E "^belvane-club: (forwarding|table stats)" "$work/server.log" || tail -5 "$work/server.log"
