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
bash "$(dirname "$0")/build_battle_game.sh" "$game" "$demo" "$tool" || exit 1

opener_map() {  # opener_map CODE PARAMS: the start map with a parallel event that runs that command
  python3 - "$root/tests/fixtures/battle_game/Map0001.lmu.json" "$work/map.json" "$1" "$2" <<'PY'
import json, sys
unit = json.load(open(sys.argv[1]))
opener = {"code": int(sys.argv[3]), "indent": 0, "params": json.loads(sys.argv[4])}
unit["Map"]["Events"].append({"Id": 3, "Name": "Opener", "X": 1, "Y": 1, "Pages": [{
    "Id": 1, "Trigger": 4, "Layer": 0,
    "Script": [opener, {"code": 12320, "indent": 0}, {"code": 0, "indent": 0}]}]})
json.dump(unit, open(sys.argv[2], "w"))
PY
  "$tool" build "$work/map.json" -o "$game/Map0001.lmu" > /dev/null || exit 1
}

# scene name, then the command that opens it (code and parameters)
while read -r scene code params; do
  opener_map "$code" "$params"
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

# Leaving the shop opened at New Game: the field, which had not yet started, fades in.
opener_map 10720 '[0, 0, 0, 0, 1]'
printf '40 tap Decision\n260 tap Cancel\n400 expect scene field\n' > "$work/input.txt"
"$player" --headless --game "$game" --seed 1 --frames 400 --input "$work/input.txt" --screenshot "400:$work/back.png" \
  -- STJMBPCW HideTitle Window 2> /dev/null
check "after that shop, the field comes back" test $? -eq 0
check "... and shows" python3 -c 'import sys; sys.path.insert(0, sys.argv[2]); import pngdiff; rows = pngdiff.decode(sys.argv[1])[2]; sys.exit(not any(any(r) for r in rows))' "$work/back.png" "$(dirname "$0")"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
