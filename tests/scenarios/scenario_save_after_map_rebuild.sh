#!/usr/bin/env bash
# An author adds an event to a map with the data tool (dump, edit, build) after a player saved on
# it: the build counts one save more on its own, so the old save loads with the new event, which
# runs (its parallel script turns switch 2 on). A rebuild of the same JSON changes nothing. On the
# small game of tests/fixtures/save_game, with pictures from the demo game.
set -u
player=$1
demo=$2
tool=$3
source "$(dirname "$0")/save_game_setup.sh"
run() { "$player" --headless --game "$game" --seed 1 "$@"; }
count() { "$tool" dump "$game/Map0001.lmu" | python3 -c 'import json, sys; print(json.load(sys.stdin)["Map"].get("SaveCount", 0))'; }

# A new game saved to slot 1 from the menu.
run --frames 540 --input "$here/save_game_menu_save.input"
check "the first run saves" test $? -eq 0
before=$(count)

# The author adds a parallel event that turns switch 2 on, and builds the map again.
"$tool" dump "$game/Map0001.lmu" > "$work/map.json"
python3 - "$work/map.json" <<'PY'
import json, sys
unit = json.load(open(sys.argv[1]))
unit["Map"]["Events"].append({"Id": 9, "Name": "Bell", "X": 1, "Y": 1, "Pages": [{
    "Id": 1, "Trigger": 4, "Layer": 0,
    "Script": [{"code": 10210, "indent": 0, "params": [0, 2, 2, 0]}, {"code": 0, "indent": 0}]}]})
json.dump(unit, open(sys.argv[1], "w"))
PY
"$tool" build "$work/map.json" -o "$game/Map0001.lmu" 2> /dev/null
check "a changed map counts one save more" test "$(count)" -eq $((before + 1))
"$tool" build "$work/map.json" -o "$game/Map0001.lmu" 2> /dev/null
check "the same map built again keeps its count" test "$(count)" -eq $((before + 1))

# Continue, load slot 1: the field is back, and the new event has run.
printf '200 down Down\n202 up Down\n230 tap Decision\n300 tap Decision\n440 expect scene field\n440 expect switch 2 on\n' \
  > "$work/load.txt"
run --frames 440 --input "$work/load.txt" 2> "$work/err.txt"
status=$?
check "the old save plays the map with its new event" test $status -eq 0
[ $status -eq 0 ] || cat "$work/err.txt"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
