#!/usr/bin/env bash
# torvel-data balance on a game with three troops whose outcome the battle rules leave in no
# doubt (a pebble of 1 HP that cannot hurt, a titan that no blow of a young party can scratch)
# and one in between (a wasp): win rates with their 95 % Wilson intervals, items used by the
# plain strategy, the level sweep with its 50 % and 95 % levels, the plot, and the same figures
# for the same seed.
set -u
tool=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/scratch_and_checks.sh"

game=$work/game
"$tool" new-game "$game" > /dev/null
"$tool" dump "$game/TORVEL_RT.ldb" > "$work/db.json"
python3 - "$work/db.json" <<'PY'
import json, sys
db = json.load(open(sys.argv[1]))
def monster(id, name, hp, attack, defence, agility):
    return {"Id": id, "Name": name, "MaxHp": hp, "Attack": attack, "Defence": defence, "Agility": agility,
            "Actions": [{"Id": 1, "Kind": 0, "Basic": 0}]}
db["LcfMonster"] = [monster(1, "Pebble", 1, 0, 0, 1), monster(2, "Titan", 9999, 999, 999, 999),
                    monster(3, "Wasp", 200, 30, 5, 10)]
db["LcfMonster"][2]["Exp"] = 1000  # level 2 of the new game's hero takes 600
db["LcfMonGroup"] = [{"Id": id, "Name": name, "Members": [{"Id": 1, "MonsterId": id, "X": 160, "Y": 100}]}
                     for id, name in [(1, "Pebbles"), (2, "Titans"), (3, "Wasps")]]
db["LcfItem"] = [{"Id": 1, "Name": "Herb", "Type": 6, "HpAmount": 40, "Uses": 1, "Actors": [1]}]
json.dump(db, open(sys.argv[1], "w"))
PY
"$tool" build "$work/db.json" -o "$game/TORVEL_RT.ldb"
# Where the troops are met: wasps at random in the Garden where the game starts, titans in a
# second map one teleport away; the pebbles are listed in a third map whose steps between
# encounters are 0, so that no battle meets them.
"$tool" dump "$game/TORVEL_RT.lmt" > "$work/tree.json"
"$tool" dump "$game/Map0001.lmu" > "$work/map.json"
python3 - "$work/tree.json" "$work/map.json" <<'PY'
import json, sys
tree, garden = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
tree["Maps"][1].update({"Encounters": [{"Id": 1, "MonGroupId": 3}], "EncounterSteps": 30})
tree["Maps"].append({"Id": 2, "Name": "Den", "Depth": 1, "Encounters": [{"Id": 1, "MonGroupId": 2}],
                     "EncounterSteps": 30})
tree["Maps"].append({"Id": 3, "Name": "Hall", "Depth": 1, "Encounters": [{"Id": 1, "MonGroupId": 1}],
                     "EncounterSteps": 0})
tree["Order"] += [2, 3]
garden["Map"]["Events"][0]["Pages"][0]["Script"][-1:] = [
    {"code": 10810, "indent": 0, "params": [2, 9, 8, 0]}, {"code": 10810, "indent": 0, "params": [3, 9, 8, 0]},
    {"code": 0, "indent": 0}]
json.dump(tree, open(sys.argv[1], "w")); json.dump(garden, open(sys.argv[2], "w"))
PY
"$tool" build "$work/tree.json" -o "$game/TORVEL_RT.lmt"
"$tool" build "$work/map.json" -o "$game/Map0001.lmu"
cp "$game/Map0001.lmu" "$game/Map0002.lmu"
cp "$game/Map0001.lmu" "$game/Map0003.lmu"

"$tool" balance "$game" --battles 200 > "$work/plain.txt"
check "balance runs" test $? -eq 0
cat "$work/plain.txt"
check "the party of a troop no map leads to is the starting party" \
  grep -qF 'party for troop 1: estimated: the starting party at its initial levels (no map leads to this troop) (Robin L1), carrying no items' "$work/plain.txt"
check "a troop met where the game starts is met by the starting party" \
  grep -qF 'party for troop 3: estimated: the starting party as it first meets the troop on map 1 (random encounter, 0 teleports from the start), after one win over each troop met nearer the start (Robin L1)' "$work/plain.txt"
check "a troop met further on is met after the wasps' 1000 experience points" \
  grep -qE 'party for troop 2: .* on map 2 \(random encounter, 1 teleport from the start\).*\(Robin L([2-9]|[1-9][0-9])\)' "$work/plain.txt"
# Wilson's interval for 200 of 200: 200 / (200 + 1.96^2) = 98.1 %; for 0 of 200 its mirror.
check "a sure win: 100 % (98.1-100.0)" grep -q '^1 *Pebbles *100.0 (98.1-100.0)' "$work/plain.txt"
check "a sure loss: 0 % (0.0-1.9), no HP left" grep -qE '^2 *Titans *0.0 \(0.0-1.9\) .* 0.0 ±0.0 ' "$work/plain.txt"
check "no items carried, none used" grep -qE '^3 *Wasps .* 0.0 ±0.0$' "$work/plain.txt"

"$tool" balance "$game" --troop 3 --battles 200 --items 1:5 > "$work/herbs.txt"
cat "$work/herbs.txt"
check "--troop runs that troop alone" test "$(grep -cE '^[0-9]+ {2,}' "$work/herbs.txt")" -eq 1
check "the herbs are named" grep -q 'carrying 5 Herb$' "$work/herbs.txt"
check "the strategy heals with them" grep -qE '^3 *Wasps .* [1-5]\.[0-9] ±[0-9.]+$' "$work/herbs.txt"
"$tool" balance "$game" --troop 3 --battles 200 --party 1:99 > "$work/strong.txt"
check "--party sets members and levels" grep -q '^party for troop 3: given with --party' "$work/strong.txt"
check "... and a strong party wins" grep -q '^3 *Wasps *100.0' "$work/strong.txt"

"$tool" balance "$game" --levels 1..8 --battles 300 --seed 5 --plot "$work/plot.png" > "$work/sweep.txt"
check "the sweep runs" test $? -eq 0
cat "$work/sweep.txt"
check "a sure win is won from level 1" grep -qE '^1 *Pebbles *1 *1 ' "$work/sweep.txt"
check "a sure loss is won at no level" grep -qE '^2 *Titans *- *- ' "$work/sweep.txt"
check "the 95 % level is not below the 50 % level" \
  awk '$2 == "Wasps" && $3 != "-" { exit !($4 == "-" || $4 + 0 >= $3 + 0) }' "$work/sweep.txt"
check "the plot is a 720x420 PNG" python3 - "$work/plot.png" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
sys.exit(0 if data[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", data[16:24]) == (720, 420) else 1)
PY

"$tool" balance "$game" --levels 1..8 --battles 300 --seed 5 > "$work/again.txt"
check "the same seed gives the same figures" cmp -s "$work/sweep.txt" "$work/again.txt"
"$tool" balance "$game" --levels 1..8 --battles 300 --seed 6 > "$work/other.txt"
check "another seed gives others" bash -c '! cmp -s "$1" "$2"' _ "$work/sweep.txt" "$work/other.txt"

"$tool" balance "$game" --troop 9 2> "$work/err.txt"
check "a troop the database lacks is refused" test $? -eq 1
check "... saying so" grep -q 'Troop 9 is not in the database' "$work/err.txt"
"$tool" balance "$game" --plot "$work/x.png" 2> "$work/err.txt"
check "--plot without --levels is refused" grep -q 'give --levels too' "$work/err.txt"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
