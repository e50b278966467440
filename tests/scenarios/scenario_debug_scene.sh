#!/usr/bin/env bash
# The debug scene in the whole program: the input script tests/golden/scenarios/debug_scene.txt
# opens it with F9 in a test play of the scenario game, turns a switch on and sets a variable,
# and the gate event takes its second page on the return; its checks and pictures decide.
set -u
player=$1
demo=$2
tool=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TORVEL_SETTINGS=$work/settings.ini
game=$work/game
mkdir -p "$game"
for json in "$root"/tests/fixtures/scenario_game/*.json; do
  "$tool" build "$json" -o "$game/$(basename "$json" .json)" > /dev/null || exit 1
done
for folder in ChipSet CharSet FaceSet System; do cp -r "$demo/$folder" "$game/"; done
printf '[TORVEL_RT]\nFullPackageFlag=1\n' > "$game/TORVEL_RT.ini"

"$player" --headless --game "$game" --seed 1 --frames 420 --input "$root/tests/golden/scenarios/debug_scene.txt" \
  -- STJMBPCW HideTitle Window
