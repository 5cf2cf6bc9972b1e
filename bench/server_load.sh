#!/usr/bin/env bash
# The server benchmark: a loopback mix of competitor fetches and uploads on the SQLite store
# against the bare transport answering a fixed body on the same threads, both driven by wrk
# at the same connections for the same time. Prints requests/s and p99 for both, the ratio last.
#
#   bench/server_load.sh [BUILD_DIR]       (default build; needs wrk: apt-get install wrk)
#   DURATION=10 CONNECTIONS=64 THREADS=$(nproc) WRK_THREADS=4 bench/server_load.sh
#   DURATION=1 bench/server_load.sh        (a smoke run)
#
# The server's rate limits are per address and per player; everything here comes from one
# address, so the benchmark's settings file raises them all far above what wrk can send.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
duration=${DURATION:-10}
connections=${CONNECTIONS:-64}
threads=${THREADS:-$(nproc)}  # the server's own default: one per core
wrk_threads=${WRK_THREADS:-4}
requests=${REQUESTS:-400000}

for program in "$build/ringfall-server" "$build/bench/bench_bare_beast" "$build/bench/make_server_requests"; do
  [ -x "$program" ] || { echo "server_load: no $program (build the server and bench targets)" >&2; exit 1; }
done
command -v wrk >/dev/null || { echo "server_load: wrk is missing (apt-get install -y wrk)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# The generator signs with the test key (tests/server/ServerHarness.h).
cat >"$work/config.json" <<JSON
{"threads": $threads, "signKeys": {"13": "0123456789ABCDEF0123456789ABCDEF"},
 "rateLimits": {"address": {"perSecond": 1e9, "burst": 1e9},
                "0": {"perSecond": 1e9, "burst": 1e9}, "1": {"perSecond": 1e9, "burst": 1e9},
                "2": {"perSecond": 1e9, "burst": 1e9}, "3": {"perSecond": 1e9, "burst": 1e9},
                "4": {"perSecond": 1e9, "burst": 1e9}}}
JSON

"$build/bench/make_server_requests" "$work/requests.txt" "$requests" 20

# Starts a program that prints "listening on http://HOST:PORT/" first; sets $url.
start() {
  local log=$1
  shift
  "$@" >"$log" 2>"$log.err" &
  pids+=($!)
  for _ in $(seq 1 100); do
    if grep -q '^listening on ' "$log"; then
      url=$(sed -n 's/^listening on \(http:[^ ]*\)$/\1/p' "$log" | head -n1)
      return 0
    fi
    sleep 0.1
  done
  echo "server_load: $* did not start: $(cat "$log.err")" >&2
  exit 1
}

load() {
  wrk -t "$wrk_threads" -c "$connections" -d "${duration}s" --latency -s "$root/bench/server/server_load.lua" \
    "$1" -- "$work/requests.txt" "$wrk_threads" | tee "$work/wrk.out" >&2
  grep '^figures ' "$work/wrk.out" | tail -n1
}

start "$work/server.out" "$build/ringfall-server" --listen 127.0.0.1:0 --data "$work/data" --config "$work/config.json"
server_figures=$(load "$url")
start "$work/bare.out" "$build/bench/bench_bare_beast" --listen 127.0.0.1:0 --threads "$threads"
bare_figures=$(load "$url")

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
server_rps=$(field requests_per_second "$server_figures")
bare_rps=$(field requests_per_second "$bare_figures")
echo "setup: $connections connections, $threads server threads, $wrk_threads wrk threads, ${duration}s each, 20% uploads"
echo "server: $server_rps requests/s, p99 $(field p99_ms "$server_figures") ms, refused $(field refused "$server_figures"), non-2xx $(field non_2xx "$server_figures"), errors $(field errors "$server_figures")"
echo "bare:   $bare_rps requests/s, p99 $(field p99_ms "$bare_figures") ms"
awk -v s="$server_rps" -v b="$bare_rps" 'BEGIN { printf "ratio: %.3f (server / bare; goal >= 0.5, server p99 <= 5 ms)\n", (b > 0 ? s / b : 0) }'
