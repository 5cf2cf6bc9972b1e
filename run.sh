#!/usr/bin/env bash
# Builds what is needed and starts Ringfall: the window on the lobby, or with `--level N`
# straight into story level N. With no display the game says so and plays the headless
# autoplay instead. Every option of build/ringfall works here (./run.sh --help).
#
# The window goes online at start-up to our own game server. Unless one already answers at the
# configured address (the settings' serverBaseUrl, or RINGFALL_SERVER_BASE_URL), a local one is
# started for this game, with its data in the XDG data folder, and stopped when the game exits.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps/install.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target ringfall ringfall-server

base="${RINGFALL_SERVER_BASE_URL:-$(sed -n 's/.*"serverBaseUrl": *"\([^"]*\)".*/\1/p' assets/config/build-settings.json)}"
hostport="${base#*://}"
hostport="${hostport%%/*}"
host="${hostport%:*}"
port="${hostport##*:}"

answers() { (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null; }

server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap stop_server EXIT

if [[ "$base" == http://* ]] && [[ "$host" == 127.* || "$host" == localhost ]] && ! answers; then
  data="${XDG_DATA_HOME:-$HOME/.local/share}/ringfall-server"
  mkdir -p "$data"
  log="$data/server.log"
  build/ringfall-server --listen "$hostport" --data "$data" >"$log" 2>&1 &
  server_pid=$!
  # Its first line says it is listening; give it a few seconds.
  for _ in $(seq 100); do
    grep -q '^listening on ' "$log" 2>/dev/null && break
    if ! kill -0 "$server_pid" 2>/dev/null; then
      echo "run.sh: the local game server did not start (see $log); the game will offer to retry" >&2
      server_pid=""
      break
    fi
    sleep 0.1
  done
fi

build/ringfall "$@"
