#!/usr/bin/env bash
# Load figures of the club server: requests per second and p50/p99 latency at 64 connections
# for reads, logins and writes (result submissions and transfers), on SQLite and optionally on
# a throwaway PostgreSQL; then an optional soak that samples the server's memory.
#
#   scripts/bench-club.sh [--build DIR] [--seconds N] [--threads N] [--postgres] [--soak SECONDS]
#
# Loopback only; not part of the test suite. Needs wrk and curl (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
seconds=10
postgres=0
soak=0
threads=
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --postgres) postgres=1; shift ;;
    --soak) soak=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
club="$build/bin/belvane-club"
[ -x "$club" ] || { echo "build belvane-club first ($club)" >&2; exit 1; }
work=$(mktemp -d)
chmod 755 "$work"  # the PostgreSQL server runs as the postgres user
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ "$postgres" = 1 ] && bash tests/service/pg_fixture.sh stop "$work/pg" "$work/pg.env"
  rm -rf "$work"
}
trap cleanup EXIT

if [ "$postgres" = 1 ]; then
  BELVANE_PG_FSYNC=on bash tests/service/pg_fixture.sh start "$work/pg" "$work/pg.env" >/dev/null
  url=$(cat "$work/pg.env")
  [[ "$url" == postgresql://* ]] || { echo "PostgreSQL: $url" >&2; exit 1; }
  db="$url"
  label="PostgreSQL"
else
  db="sqlite:$work/club.db"
  label="SQLite (WAL)"
fi

"$club" init --db "$db" >/dev/null
"$club" serve --db "$db" --listen 127.0.0.1:0 ${threads:+--threads "$threads"} --rate 0 --hash-rate 0 >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do grep -q "port" "$work/server.log" 2>/dev/null && break; sleep 0.1; done
port=$(grep -o 'port [0-9]*' "$work/server.log" | cut -d' ' -f2)
base="http://127.0.0.1:$port"
agent="RadeDeriDaviv"

# 64 members with Zels, each signed in once (its session cookie kept), some results and stats.
: >"$work/cookies"
started=$(date +%s.%N)
for i in $(seq 0 63); do
  curl -s -A "$agent" --data-binary "nick=bench$i&pw=benchpw&city=Omsk&country1=Russia&country2=1-001&sex=M&email=b$i@club.test&dater=01.01.2026&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0" "$base/account" >/dev/null
done
echo "64 registrations one after another (an Argon2id hash each): $(echo "scale=1; ($(date +%s.%N) - $started) * 1000 / 64" | bc) ms each"
started=$(date +%s.%N)
for i in $(seq 0 63); do
  "$club" grant --db "$db" --nick "bench$i" --amount 1000000 >/dev/null
  cookie=$(curl -s -D - -o /dev/null -A "$agent" --data-binary "nick=bench$i&&pw=benchpw&&label0=0" "$base/account" |
           tr -d '\r' | sed -n 's/^Set-Cookie: \([^;]*\).*/\1/p')
  echo "bench$i $cookie" >>"$work/cookies"
done
echo "first logins (Argon2id check, grant command between them): $(echo "scale=1; ($(date +%s.%N) - $started) * 1000 / 64" | bc) ms each"
for i in $(seq 1 30); do
  curl -s -A "$agent" --data-binary "gid=6&nick=Seed$i&city=Omsk&country=1-001&score=$((i * 100))&R7=M&R8=5.7f&R9=#&R10=#*" "$base/records" >/dev/null
done
curl -s -A "$agent" --data-binary "gid=6&stat1=1&stat2=1" "$base/statistics" >/dev/null

figures() {  # name, lua script, extra args
  local name=$1 script=$2
  shift 2
  local out
  out=$(wrk -t2 -c64 -d"${seconds}s" --latency -s "$script" "$base" "$@")
  local rps p50 p99 errors
  rps=$(echo "$out" | awk '/Requests\/sec/ {print $2}')
  p50=$(echo "$out" | awk '$1 == "50%" {print $2}')
  p99=$(echo "$out" | awk '$1 == "99%" {print $2}')
  errors=$(echo "$out" | awk '/Non-2xx/ {print $5}')
  printf '%-14s %-12s %10s req/s   p50 %-9s p99 %-9s non-2xx %s\n' "$label" "$name" "$rps" "$p50" "$p99" "${errors:-0}"
}

rss() { awk '/VmRSS/ {print $2}' "/proc/$server_pid/status"; }
echo "server RSS before: $(rss) kB"
figures reads scripts/bench-club/reads.lua
figures logins scripts/bench-club/logins.lua
figures writes scripts/bench-club/writes.lua -- "$work/cookies"
echo "server RSS after:  $(rss) kB"
"$club" zels --db "$db"

if [ "$soak" -gt 0 ]; then
  echo "soak: ${soak}s of mixed reads and writes, RSS sampled every 10 s"
  wrk -t1 -c32 -d"${soak}s" -s scripts/bench-club/reads.lua "$base" >/dev/null &
  reads=$!
  wrk -t1 -c32 -d"${soak}s" -s scripts/bench-club/writes.lua "$base" -- "$work/cookies" >/dev/null &
  writes=$!
  for _ in $(seq $((soak / 10))); do sleep 10; printf '%s ' "$(rss)"; done
  echo
  wait $reads $writes
  echo "server RSS after soak: $(rss) kB"
  "$club" zels --db "$db"
fi
