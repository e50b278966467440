#!/usr/bin/env bash
# A hostile save loaded by the player, headless, on the small game of tests/fixtures/save_game (one
# actor, one item, a 20 by 15 map). The save is a real one (new game, saved on exit) turned into
# JSON by the data tool, edited, and built back: a party of 100 naming unknown and repeated
# actors, items that do not exist, repeated or with 200 pieces, gold -5, the hero at 25, -5000
# (right of the map, above any map), a boat beyond any map and a screen shake of power 2^31 - 1.
# Loaded through the title's continue and the load scene, the game plays on the map with the one
# actor, 99 pieces, no gold and the hero on the map's edge; standard error names what was dropped
# or moved, and the next save holds the kept values.
set -u
player=$1
demo=$2
tool=$3
source "$(dirname "$0")/save_game_setup.sh"
said() { grep -qF -- "$1" "$work/stderr.txt"; }
run() { "$player" --headless --game "$game" --seed 1 "$@"; }

# A real save: a new game at 230, on the field by 340.
printf '230 tap Decision\n' > "$work/new.txt"
run --frames 360 --input "$work/new.txt" --save-on-exit "$work/real.lsd"
check "the real save is written" test -s "$work/real.lsd"
"$tool" dump "$work/real.lsd" > "$work/real.json"

python3 - "$work/real.json" "$work/hostile.json" <<'PY'
import json, sys
save = json.load(open(sys.argv[1]))
party = save["GamePartyInfo"]
members = [999, 1, 1, 0] + [1] * 96
party.update(MemberCount=len(members), Members=members, InventoryCount=4, ItemIds=[5, 1, 0, 1],
             ItemCounts=[3, 200, 1, 7], ItemUses=[0, 0, 0, 0], Gold=-5)
save["GameHero"].update(X=25, Y=-5000)
save["GameBoat"].update(MapId=2, X=2147483647, Y=-2147483648)
save["GameScreen"].update(ShakePower=2147483647, ShakeSpeed=2147483647, ShakeDuration=65535, ShakeMode=1)
json.dump(save, open(sys.argv[2], "w"))
PY
"$tool" build "$work/hostile.json" -o "$game/Save01.lsd"
check "the hostile save is built" test -s "$game/Save01.lsd"

# Continue (the cursor moves down to it), the load scene on slot 1, load; the field is back by
# 390 and plays on for a second.
{
  printf '200 down Down\n202 up Down\n'
  printf '230 tap Decision\n'
  printf '300 tap Decision\n'
  printf '420 expect scene field\n'
  printf '420 expect gold 0\n'
  printf '420 expect item 1 99\n'
  printf '420 expect hero 1 19 0\n'
} > "$work/load.txt"
run --frames 480 --input "$work/load.txt" --save-on-exit "$work/kept.lsd" 2> "$work/stderr.txt"
check "the loaded game plays on with the kept values" test $? -eq 0
check "said: members dropped" said "dropped 99 party members naming no actor or an actor already in the party"
check "said: items dropped" said "dropped 2 inventory entries naming no item"
check "said: a repeated item dropped" said "dropped 1 inventory entries repeating an item"
check "said: count clamped" said "1 inventory entries held more than 99 pieces and now hold 99"
check "said: gold clamped" said "gold -5 is outside 0 to 999999: the party holds 0"
check "said: the hero moved within reach" said "the tile 25, -5000 lies outside any map: the character stands at 25, 0"
check "said: the hero moved onto the map" said "the tile 25, 0 lies outside the map: the character stands at 19, 0"
check "said: the boat moved within reach" said "the tile 2147483647, -2147483648 lies outside any map: the character stands at 65535, 0"

"$tool" dump "$work/kept.lsd" > "$work/kept.json"
kept() {
  python3 - "$work/kept.json" <<'PY'
import json, sys
save = json.load(open(sys.argv[1]))
party, screen, boat = save["GamePartyInfo"], save["GameScreen"], save["GameBoat"]
found = (party["Members"], party["ItemIds"], party["ItemCounts"], party.get("Gold", 0),
         save["GameHero"]["X"], save["GameHero"].get("Y", 0), boat["X"], boat["Y"], screen["ShakePower"], screen["ShakeSpeed"])
if found != ([1], [1], [99], 0, 19, 0, 65535, 0, 100, 100):
    print("the next save holds", found)
    sys.exit(1)
PY
}
check "the next save holds the kept values" kept

echo "$passes passed, $failures failed"
test "$failures" -eq 0
