#!/usr/bin/env bash
# An auto-start event that loops over "variables 1 to 1,000,000 += 1" without waiting, on the
# small game of tests/fixtures/save_game (its map gets the event here). The range counts its size
# against the interpreter's per-frame budget, so every frame ends after one range: two runs 20
# frames apart end with every variable 20 apart, and both runs end.
set -u
player=$1
demo=$2
tool=$3
source "$(dirname "$0")/save_game_setup.sh"

# Event 4: auto-start, loop { variables 1..1000000 += 1 }.
python3 - "$root/tests/fixtures/save_game/Map0001.lmu.json" "$work/map.json" <<'PY'
import json, sys
unit = json.load(open(sys.argv[1]))
page = {"Id": 1, "Condition": {"Flags": 0}, "Trigger": 3, "Layer": 1, "Route": {"Commands": []},
        "Script": [{"code": 12210, "indent": 0},
                   {"code": 10220, "indent": 1, "params": [1, 1, 1000000, 1, 0, 1]},
                   {"code": 10, "indent": 1},
                   {"code": 22210, "indent": 0},
                   {"code": 0, "indent": 0}]}
unit["Map"]["Events"].append({"Id": 4, "Name": "Counter", "X": 1, "Y": 1, "Pages": [page]})
json.dump(unit, open(sys.argv[2], "w"))
PY
"$tool" build "$work/map.json" -o "$game/Map0001.lmu" || { echo "FAIL: building the map"; exit 1; }

# A new game at 230; the event starts with the field and runs to the end of each run.
printf '230 tap Decision\n' > "$work/input.txt"
for frames in 380 400; do
  "$player" --headless --game "$game" --seed 1 --frames "$frames" --input "$work/input.txt" \
    --save-on-exit "$work/run$frames.lsd"
  check "the run of $frames frames ends" test $? -eq 0
  "$tool" dump "$work/run$frames.lsd" > "$work/run$frames.json"
done
apart() {
  python3 - "$work/run380.json" "$work/run400.json" <<'PY'
import json, sys
first, second = (json.load(open(p))["GameSystem"]["Variables"] for p in sys.argv[1:3])
if len(first) != 1000000 or len(set(first)) != 1 or len(set(second)) != 1 or first[0] < 1 \
        or second[0] - first[0] != 20:
    print("variables: first run", sorted(set(first))[:3], "second run", sorted(set(second))[:3])
    sys.exit(1)
PY
}
check "every frame runs one range over all the variables" apart

# Commands that do more than one line's work are charged by it: an auto-start loop of one such
# command and "variable 1 += 1" runs only as many rounds a frame as the budget of 10,000 lines
# pays for (uncharged, each round costs four lines: 2,500 a frame). Two runs 20 frames apart
# tell the rounds of a frame. CASE|COMMAND (JSON)|FEWEST|MOST rounds in 20 frames:
#   a move route of 4,000 steps copies them: a line each, two rounds a frame;
#   playing music reads its file: 500 lines, about 19 rounds;
#   a switch over a map whose events hold 20,000 pages makes each choose its page again: a line
#   for 16 pages (1,250), and as much for the variable of the round: about 4 rounds.
cp -r "$demo/Music" "$game/"
cp "$game/Map0001.lmu" "$work/plain.lmu"
while IFS='|' read -r name command fewest most; do
  python3 - "$root/tests/fixtures/save_game/Map0001.lmu.json" "$work/map.json" "$command" "$name" <<'PY'
import json, sys
unit = json.load(open(sys.argv[1]))
command = json.loads(sys.argv[3])
command["indent"] = 1
page = {"Id": 1, "Condition": {"Flags": 0}, "Trigger": 3, "Layer": 1, "Route": {"Commands": []},
        "Script": [{"code": 12210, "indent": 0}, command,
                   {"code": 10220, "indent": 1, "params": [0, 1, 1, 1, 0, 1]},
                   {"code": 10, "indent": 1},
                   {"code": 22210, "indent": 0},
                   {"code": 0, "indent": 0}]}
unit["Map"]["Events"].append({"Id": 4, "Name": "Counter", "X": 1, "Y": 1, "Pages": [page]})
if sys.argv[4] == "switch":
    pages = [{"Id": i, "Condition": {"Flags": 1, "SwitchA": 6}, "Trigger": 0, "Layer": 1,
              "Route": {"Commands": []}, "Script": [{"code": 0, "indent": 0}]} for i in range(1, 20001)]
    unit["Map"]["Events"].append({"Id": 5, "Name": "Pages", "X": 2, "Y": 1, "Pages": pages})
json.dump(unit, open(sys.argv[2], "w"))
PY
  "$tool" build "$work/map.json" -o "$game/Map0001.lmu" || { echo "FAIL: building the $name map"; exit 1; }
  for frames in 380 400; do
    "$player" --headless --game "$game" --seed 1 --frames "$frames" --input "$work/input.txt" \
      --save-on-exit "$work/$name$frames.lsd" 2> "$work/err.txt"
    check "the $name run of $frames frames ends (status $?)" test $? -eq 0
    rounds[$frames]=$("$tool" dump "$work/$name$frames.lsd" |
      python3 -c 'import json, sys; print(json.load(sys.stdin)["GameSystem"]["Variables"][0])')
  done
  apart=$((rounds[400] - rounds[380]))
  check "$name: $apart rounds in 20 frames, between $fewest and $most" test "$apart" -ge "$fewest" -a "$apart" -le "$most"
done <<TABLE
route|{"code": 11330, "params": [10001, 0, 0, 0$(printf ', 1%.0s' $(seq 4000))]}|20|60
music|{"code": 11510, "text": "Demo", "params": [0, 100, 100, 50]}|300|420
switch|{"code": 10210, "params": [0, 5, 5, 2]}|60|100
TABLE
cp "$work/plain.lmu" "$game/Map0001.lmu"

echo "$passes passed, $failures failed"
test "$failures" -eq 0
