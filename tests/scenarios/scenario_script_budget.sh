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

echo "$passes passed, $failures failed"
test "$failures" -eq 0
