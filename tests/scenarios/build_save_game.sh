#!/usr/bin/env bash
# Builds the small save game of tests/fixtures/save_game into a folder: its data files from JSON
# with the data tool, its pictures from the demo game.
#
#   build_save_game.sh GAME_FOLDER DEMO_GAME DATA_TOOL
set -u
game=$1
demo=$2
tool=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$game"
for json in "$root"/tests/fixtures/save_game/*.json; do
  "$tool" build "$json" -o "$game/$(basename "$json" .json)" || { echo "FAIL: building $json"; exit 1; }
done
for folder in System ChipSet CharSet Title FaceSet; do cp -r "$demo/$folder" "$game/"; done
printf '[TORVEL_RT]\nFullPackageFlag=1\nGameTitle=Save game\n' > "$game/TORVEL_RT.ini"
