#!/usr/bin/env bash
# Builds what is needed and starts Ringfall.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps/install.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target ringfall
# The game has no window yet: check the shipped game data and say what was found.
exec build/ringfall --check-data "$@"
