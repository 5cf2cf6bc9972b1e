#!/bin/sh
# Makes the shipped reference match record, assets/GameDatas/CanKaoMatchRecord.txt: the bot
# plays match stage 1 headless on a fresh profile (with the kit a match asks for) and the
# player's own record of that run is kept, as the upload would have sent it.
#
#   tools/bot/make-reference-record.sh [BUILD_DIR]     (default: build; needs its ringfall)
#   SEED=3 tools/bot/make-reference-record.sh          (another run of the same stage)
#
# Before a reference record exists there is no opponent to play against, so the run is played
# against a stand-in: a run that holds its start and a hero who fell an hour later in round 1.
# The stand-in only decides the HUD's replay and the victory; the record kept is the bot's.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
game=$build/ringfall
out=$root/assets/GameDatas/CanKaoMatchRecord.txt
seed=${SEED:-1}

if [ ! -x "$game" ]; then
  echo "make-reference-record: no game at $game (build the ringfall target first)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/save"
cat >"$work/stand-in.json" <<'JSON'
{"matchStage":1,"nickname":"Stand-in","fd":[{"t":0,"hp":50,"rid":0,"km":0},{"t":3600,"hp":0,"rid":0,"km":0}]}
JSON

RINGFALL_DATA_DIR="$work/save" "$game" --headless --autoplay --mode match --opponent "$work/stand-in.json" \
  --grant-kit --record-match "$work/record.json" --seed "$seed" --quiet >"$work/result.json"

if [ ! -s "$work/record.json" ]; then
  echo "make-reference-record: the run left no record" >&2
  exit 1
fi
# The record must replay as an opponent: the game reads it back before anything else.
mkdir "$work/save2"
if ! RINGFALL_DATA_DIR="$work/save2" "$game" --headless --autoplay --mode match --opponent "$work/record.json" \
  --grant-kit --seed "$seed" --quiet >/dev/null; then
  echo "make-reference-record: the new record does not play as an opponent" >&2
  exit 1
fi

cp "$work/record.json" "$out"
echo "make-reference-record: $(cat "$work/result.json")"
echo "make-reference-record: wrote $out"
