#!/usr/bin/env bash
# Plays an input script of tests/golden/scenarios on the scenario game (tests/fixtures/scenario_game,
# built here with the data tool, with the demo's pictures) in a test play, headless; the script's
# checks and golden pictures decide the exit status.
#
#   play_scenario_game.sh PLAYER DEMO_GAME DATA_TOOL INPUT_NAME FRAMES [EXTRA_EVENTS [EXTRA_FILES]]
#
# EXTRA_EVENTS names a JSON list of events under tests/fixtures/scenario_game/extra that are added
# to the map for this run only. EXTRA_FILES is a folder of further data files as JSON (another
# map, a changed map tree), built into the game after the others. INPUT_NAME and EXTRA_EVENTS
# may also be absolute paths.
set -u
player=$1
demo=$2
tool=$3
input=$4
frames=$5
extra=${6:-}
extra_files=${7:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
case $input in /*) ;; *) input=$root/tests/golden/scenarios/$input ;; esac
case $extra in /* | "") ;; *) extra=$root/tests/fixtures/scenario_game/extra/$extra ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TORVEL_SETTINGS=$work/settings.ini
game=$work/game
mkdir -p "$game"
for json in "$root"/tests/fixtures/scenario_game/*.json; do
  "$tool" build "$json" -o "$game/$(basename "$json" .json)" > /dev/null || exit 1
done
if [ -n "$extra" ]; then
  python3 - "$root/tests/fixtures/scenario_game/Map0001.lmu.json" "$extra" \
    "$work/map.json" <<'PY' || exit 1
import json, sys
unit = json.load(open(sys.argv[1]))
unit["Map"]["Events"] += json.load(open(sys.argv[2]))
json.dump(unit, open(sys.argv[3], "w"), ensure_ascii=False)
PY
  "$tool" build "$work/map.json" -o "$game/Map0001.lmu" > /dev/null || exit 1
fi
for json in ${extra_files:+"$extra_files"/*.json}; do
  "$tool" build "$json" -o "$game/$(basename "$json" .json)" > /dev/null || exit 1
done
for folder in ChipSet CharSet FaceSet System; do cp -r "$demo/$folder" "$game/"; done
printf '[TORVEL_RT]\nFullPackageFlag=1\n' > "$game/TORVEL_RT.ini"

"$player" --headless --game "$game" --seed 1 --frames "$frames" --input "$input" \
  -- STJMBPCW HideTitle Window
