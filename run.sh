#!/usr/bin/env bash
# Builds what is needed and starts Ringfall.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps/install.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target ringfall engine-sandbox
# The game has no window yet: check the shipped game data and say what was found.
if build/ringfall --check-data "$@"; then
  echo "Game data checked: every table loads in all three languages and matches its digest; the texts are complete."
  echo "The battle is not playable yet. To see the engine at work: build/engine-sandbox (or --headless --screenshot shot.png)."
else
  echo "The game data check failed (see the message above)." >&2
  exit 1
fi
