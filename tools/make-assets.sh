#!/usr/bin/env bash
# Regenerates every picture and sound of the game from our own generators, deterministically,
# into assets/. The output is committed, so the game itself never needs these tools.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps/install.sh

steps=(
  "skills, effects and drops|python3 tools/art/skills/make.py --out assets"
  "characters and the arena|python3 tools/art/characters/make.py --out assets"
  "equipment, gems, flags, UI kit and branding|python3 tools/art/items/make.py --out assets"
  "sounds and music|python3 tools/sound/make.py --out assets"
  "contact sheets|python3 tools/art/contact_sheets.py --out assets"
)

total_start=$(date +%s.%N)
i=0
for step in "${steps[@]}"; do
  i=$((i + 1))
  name="${step%%|*}"
  cmd="${step#*|}"
  echo "[$i/${#steps[@]}] $name"
  start=$(date +%s.%N)
  $cmd
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "      done in %.1f s\n", e - s }'
done
total_end=$(date +%s.%N)
awk -v s="$total_start" -v e="$total_end" -v size="$(du -sh assets | cut -f1)" 'BEGIN { printf "All assets regenerated in %.1f s; assets/ is %s\n", e - s, size }'
