#!/usr/bin/env bash
# Builds the battle fixture game of tests/fixtures/battle_game into a folder: its data files from
# JSON with the data tool, its pictures, music and sounds from the demo game.
#
#   build_battle_game.sh GAME_FOLDER DEMO_GAME DATA_TOOL
set -u
game=$1
demo=$2
tool=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$game"
for json in "$root"/tests/fixtures/battle_game/*.json; do
  "$tool" build "$json" -o "$game/$(basename "$json" .json)" > /dev/null || exit 1
done
for folder in ChipSet CharSet FaceSet System System2 Backdrop Monster Battle BattleCharSet BattleWeapon Music Sound \
  GameOver; do
  cp -r "$demo/$folder" "$game/"
done
cp "$root/tests/fixtures/battle_game/TORVEL_RT.ini" "$game/"
