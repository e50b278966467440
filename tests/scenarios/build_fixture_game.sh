#!/usr/bin/env bash
# Builds a fixture game of tests/fixtures into a folder to play: its data files from JSON with
# the data tool, every resource folder of the demo game (the fixtures name the demo's pictures,
# music and sounds), and the fixture's ini file or a plain one.
#
#   build_fixture_game.sh FIXTURE GAME_FOLDER DEMO_GAME DATA_TOOL
set -u
fixture=$1
game=$2
demo=$3
tool=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
source_folder=$root/tests/fixtures/$fixture
mkdir -p "$game"
for json in "$source_folder"/*.json; do
  "$tool" build "$json" -o "$game/$(basename "$json" .json)" > /dev/null || { echo "FAIL: building $json"; exit 1; }
done
for folder in "$demo"/*/; do cp -r "$folder" "$game/"; done
if [ -f "$source_folder/TORVEL_RT.ini" ]; then
  cp "$source_folder/TORVEL_RT.ini" "$game/"
else
  printf '[TORVEL_RT]\nFullPackageFlag=1\n' > "$game/TORVEL_RT.ini"
fi
