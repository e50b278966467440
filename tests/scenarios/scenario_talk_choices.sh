#!/usr/bin/env bash
# Talking in the whole program: the input script tests/golden/scenarios/talk_choices.txt talks
# to the sage of the scenario game: a message with a face, a choice that sets a variable by its
# branch, number input, gold and an item; its checks and golden pictures decide the result.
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

"$player" --headless --game "$game" --seed 1 --frames 480 --input "$root/tests/golden/scenarios/talk_choices.txt" \
  -- STJMBPCW HideTitle Window
