#!/usr/bin/env bash
# A game saved on a map that its author saves again afterwards (the game updated under a
# player's save) loads with every event of that map, fresh from the map, and they work.
#
# On the small game of tests/fixtures/save_game (built here with the data tool, with pictures
# from the demo game): first run, new game, the menu, save to slot 1. Then the map's save count
# goes up by one through the data tool (dump, edit the JSON, build), as the editor does when it
# saves the map. Second run: continue, load slot 1, walk to the guard and talk to him: his script
# turns switch 1 on (`expect` lines). The save written on exit holds the map's three events.
set -u
player=$1
demo=$2
tool=$3
source "$(dirname "$0")/save_game_setup.sh"
run() { "$player" --headless --game "$game" --seed 1 "$@"; }
step() { printf '%d down %s\n%d up %s\n' "$1" "$2" $(($1 + 1)) "$2"; }

# First run: a new game saved to slot 1 from the menu.
run --frames 540 --input "$here/save_game_menu_save.input"
check "first run saves" test $? -eq 0
check "slot 1 written" test -s "$game/Save01.lsd"

# The author saves the map again.
"$tool" dump "$game/Map0001.lmu" > "$work/map.json"
python3 - "$work/map.json" <<'PY'
import json, sys
path = sys.argv[1]
unit = json.load(open(path))
unit["Map"]["SaveCount"] = unit["Map"].get("SaveCount", 0) + 1
json.dump(unit, open(path, "w"))
PY
"$tool" build "$work/map.json" -o "$game/Map0001.lmu"
check "the map's save count went up" grep -q '"SaveCount": 1' <("$tool" dump "$game/Map0001.lmu")

# Second run: continue, load slot 1; the field is back by 390 with the hero where he saved.
# Up twice and left twice to stand below the guard, face him, talk.
{
  printf '200 down Down\n202 up Down\n'
  printf '230 tap Decision\n'
  printf '300 tap Decision\n'
  printf '395 expect scene field\n'
  printf '395 expect switch 1 off\n'
  step 400 Up
  step 420 Up
  step 440 Left
  step 460 Left
  step 480 Up
  printf '495 expect hero 1 6 10\n'
  printf '500 tap Decision\n'
  printf '540 expect switch 1 on\n'
} > "$work/second.txt"
run --frames 560 --input "$work/second.txt" --save-on-exit "$work/end.lsd"
check "second run: the guard is back and talks (switch 1 on)" test $? -eq 0

"$tool" dump "$work/end.lsd" > "$work/end.json"
python3 - "$work/end.json" > "$work/events.txt" <<'PY'
import json, sys
save = json.load(open(sys.argv[1]))
print(" ".join(str(event["Id"]) for event in save["GameMap"]["Events"]))
PY
check "every event of the map is in the save written on exit" test "$(cat "$work/events.txt")" = "1 2 3"

echo "$passes passed, $failures failed"
test "$failures" -eq 0
