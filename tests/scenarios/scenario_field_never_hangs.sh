#!/usr/bin/env bash
# Scripts that would keep the field from ever finishing a frame, each from the title's New Game
# of the scenario game (runs bounded to 60 s: a frozen player fails instead of hanging):
# - a parallel event of the start map that teleports the hero each time it runs: one teleport a
#   frame, and the frames go on;
# - two maps whose parallel events send the hero to each other: the same;
# - "wait for all movement" after a route given to an event that is then erased, or that loses
#   its page: the wait ends (variable 1 = 1) and the hero walks again.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/scratch_and_checks.sh"
play() {  # play PLAYER DEMO TOOL FRAMES EXTRA_EVENTS [EXTRA_FILES]: the game on $work/input.txt
  # timeout stops the whole process group, the player with the script that started it.
  timeout -k 5 60 bash "$here/play_scenario_game.sh" "$1" "$2" "$3" "$work/input.txt" "$4" "$5" "${6:-}" \
    2> "$work/err.txt"
  status=$?
  [ "$status" -eq 0 ] || grep -v '^code page' "$work/err.txt"
}
root=$(cd "$here/../.." && pwd)

# The start map's parallel event teleports the hero one tile right, again and again.
cat > "$work/input.txt" <<'IN'
40 tap Decision
200 expect scene field
200 expect hero 1 6 7
320 expect scene field
320 expect hero 1 6 7
IN
play "$1" "$2" "$3" 320 teleport_every_pass.json
check "a parallel event teleporting every pass leaves the game running (status $status)" test "$status" -eq 0

# Map 1 sends the hero to map 2, whose own parallel event sends him back.
mkdir -p "$work/pingpong"
python3 - "$root/tests/fixtures/scenario_game" "$work/pingpong" <<'PY'
import json, sys
source, out = sys.argv[1], sys.argv[2]
def sender(to_map):
    return {"Id": 6, "Name": "Sender", "X": 12, "Y": 9,
            "Pages": [{"Id": 1, "Trigger": 4, "Layer": 1,
                       "Script": [{"code": 10810, "indent": 0, "params": [to_map, 5, 7, 0]},
                                  {"code": 0, "indent": 0}]}]}
for map_id, to_map in ((1, 2), (2, 1)):
    unit = json.load(open(f"{source}/Map0001.lmu.json"))
    unit["Map"]["Events"] = ([] if map_id == 2 else unit["Map"]["Events"]) + [sender(to_map)]
    json.dump(unit, open(f"{out}/Map000{map_id}.lmu.json", "w"))
tree = json.load(open(f"{source}/TORVEL_RT.lmt.json"))
tree["Maps"].append({"Id": 2, "Name": "Echo", "Depth": 1, "EncounterSteps": 0})
tree["Order"].append(2)
json.dump(tree, open(f"{out}/TORVEL_RT.lmt.json", "w"))
PY
cat > "$work/input.txt" <<'IN'
40 tap Decision
200 expect scene field
320 expect scene field
IN
play "$1" "$2" "$3" 320 "" "$work/pingpong"
check "two maps sending the hero to each other leave the game running (status $status)" test "$status" -eq 0

# The wait for all movement, with a mover that is erased / that loses its page mid-route.
cat > "$work/input.txt" <<'IN'
40 tap Decision
400 expect variable 1 = 1
410 down Right
440 up Right
470 expect hero 1 7 7
IN
for mover in erased pageless; do
  play "$1" "$2" "$3" 470 "wait_${mover}_mover.json"
  check "the wait for all movement ends with a $mover mover (status $status)" test "$status" -eq 0
done

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
