#!/usr/bin/env bash
# Starts (start DIR ENVFILE) or stops (stop DIR ENVFILE) a throwaway PostgreSQL server for the club
# service tests: a fresh data folder, trust authentication, loopback only, a free port. Runs the
# server as the postgres user when started by root. ENVFILE receives the server's address, or
# one line saying why there is none (the PostgreSQL tests then skip with that line).
set -u
action=$1
dir=$(realpath -m "$2")
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
if [ "$action" = stop ]; then
  if [ -f "$dir/data/postmaster.pid" ]; then as_owner "$pgbin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1; fi
  rm -rf "$dir"
  [ -n "${3:-}" ] && rm -f "$3"
  exit 0
fi
envfile=$(realpath -m "$3")
rm -f "$envfile"
unavailable() { echo "unavailable: $1" > "$envfile"; echo "PostgreSQL not started: $1"; exit 0; }
[ -n "$pgbin" ] && [ -x "$pgbin/initdb" ] || unavailable "the postgresql package is not installed"
if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then unavailable "there is no postgres user"; fi
if [ -f "$dir/data/postmaster.pid" ]; then as_owner "$pgbin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1; fi
rm -rf "$dir"
mkdir -p "$dir"
[ "$(id -u)" -eq 0 ] && chown postgres "$dir"
as_owner "$pgbin/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --no-sync >"$dir/initdb.log" 2>&1 ||
  unavailable "initdb failed (see $dir/initdb.log)"
port=""
for attempt in $(seq 1 50); do
  candidate=$((20000 + RANDOM % 30000))
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then port=$candidate; break; fi
done
[ -n "$port" ] || unavailable "no free port"
as_owner "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
  -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=${BELVANE_PG_FSYNC:-off} -c max_connections=200" start >/dev/null 2>&1 ||
  unavailable "the server did not start (see $dir/server.log)"
echo "postgresql://postgres@127.0.0.1:$port/postgres" > "$envfile"
echo "PostgreSQL for the club tests on port $port"
