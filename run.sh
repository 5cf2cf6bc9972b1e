#!/usr/bin/env bash
# Builds what is needed and starts Ringfall: the window on the start screen, or with
# `--level N` straight into story level N. With no display the game says so and plays the
# headless autoplay instead. Every option of build/ringfall works here (./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
tools/deps/install.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build --target ringfall
exec build/ringfall "$@"
