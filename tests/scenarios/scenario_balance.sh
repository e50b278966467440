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
db["LcfMonGroup"] = [{"Id": id, "Name": name, "Members": [{"Id": 1, "MonsterId": id, "X": 160, "Y": 100}]}
                     for id, name in [(1, "Pebbles"), (2, "Titans"), (3, "Wasps")]]
db["LcfItem"] = [{"Id": 1, "Name": "Herb", "Type": 6, "HpAmount": 40, "Uses": 1, "Actors": [1]}]
json.dump(db, open(sys.argv[1], "w"))
PY
"$tool" build "$work/db.json" -o "$game/TORVEL_RT.ldb"

"$tool" balance "$game" --battles 200 > "$work/plain.txt"
check "balance runs" test $? -eq 0
cat "$work/plain.txt"
check "the party is stated" grep -q '^party: estimated: the starting party at its initial levels (Robin L1), carrying no items' "$work/plain.txt"
# Wilson's interval for 200 of 200: 200 / (200 + 1.96^2) = 98.1 %; for 0 of 200 its mirror.
check "a sure win: 100 % (98.1-100.0)" grep -q '^1 *Pebbles *100.0 (98.1-100.0)' "$work/plain.txt"
check "a sure loss: 0 % (0.0-1.9), no HP left" grep -qE '^2 *Titans *0.0 \(0.0-1.9\) .* 0.0 ±0.0 ' "$work/plain.txt"
check "no items carried, none used" grep -qE '^3 *Wasps .* 0.0 ±0.0$' "$work/plain.txt"

"$tool" balance "$game" --troop 3 --battles 200 --items 1:5 > "$work/herbs.txt"
cat "$work/herbs.txt"
check "--troop runs that troop alone" test "$(grep -cE '^[0-9]+ {2,}' "$work/herbs.txt")" -eq 1
check "the herbs are named" grep -q 'carrying 5 Herb' "$work/herbs.txt"
check "the strategy heals with them" grep -qE '^3 *Wasps .* [1-5]\.[0-9] ±[0-9.]+$' "$work/herbs.txt"
"$tool" balance "$game" --troop 3 --battles 200 --party 1:99 > "$work/strong.txt"
check "--party sets members and levels" grep -q '^party: given with --party' "$work/strong.txt"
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
