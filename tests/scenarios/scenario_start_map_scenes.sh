#!/usr/bin/env bash
# A parallel event of the start map that opens another scene at once: the title's New Game runs
# it while the new game places the hero, and the scene it asks for opens (before, the title set
# the field over it and the command was spent). One run per kind of scene, on the battle fixture
# game (tests/fixtures/battle_game, built here, with the demo's pictures), from the title.
set -u
player=$1
demo=$2
tool=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/scratch_and_checks.sh"
game=$work/game
mkdir -p "$game"
for json in "$root"/tests/fixtures/battle_game/*.json; do
  "$tool" build "$json" -o "$game/$(basename "$json" .json)" > /dev/null || exit 1
done
for folder in ChipSet CharSet FaceSet System System2 Backdrop Monster Battle BattleCharSet BattleWeapon Music Sound \
  GameOver; do
  cp -r "$demo/$folder" "$game/"
done
cp "$root/tests/fixtures/battle_game/TORVEL_RT.ini" "$game/"

# scene name, then the command that opens it (code and parameters)
while read -r scene code params; do
  python3 - "$root/tests/fixtures/battle_game/Map0001.lmu.json" "$work/map.json" "$code" "$params" <<'PY'
import json, sys
unit = json.load(open(sys.argv[1]))
opener = {"code": int(sys.argv[3]), "indent": 0, "params": json.loads(sys.argv[4])}
unit["Map"]["Events"].append({"Id": 3, "Name": "Opener", "X": 1, "Y": 1, "Pages": [{
    "Id": 1, "Trigger": 4, "Layer": 0,
    "Script": [opener, {"code": 12320, "indent": 0}, {"code": 0, "indent": 0}]}]})
json.dump(unit, open(sys.argv[2], "w"))
PY
  "$tool" build "$work/map.json" -o "$game/Map0001.lmu" > /dev/null || exit 1
  printf '40 tap Decision\n250 expect scene %s\n' "$scene" > "$work/input.txt"
  "$player" --headless --game "$game" --seed 1 --frames 250 --input "$work/input.txt" \
    -- STJMBPCW HideTitle Window 2> "$work/err.txt"
  status=$?
  check "a start-map parallel event opens the $scene scene at New Game" test $status -eq 0
  [ $status -eq 0 ] || grep -v '^code page' "$work/err.txt"
done <<'KINDS'
shop 10720 [0, 0, 0, 0, 1]
save 11910 []
gameover 12420 []
battle 10710 [0, 1, 0, 1, 0, 0]
menu 11950 []
name 10740 [1, 0, 0]
KINDS

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
