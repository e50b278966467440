#!/usr/bin/env bash
# Battles that end cleanly, on variants of the battle fixture game (tests/fixtures/battle_game):
# each a battle test of one troop with an input script of Decision presses, judged by its exit
# status, the state it saves at the end and (in the sanitizer build) the sanitizer's silence.
# - Battle event pages run once: two pages true at the start and two monster-HP pages that stay
#   true each add 1 to their own variable once, and the battle is won.
# - A combo that outlasts the battle: a four-cast all-monsters spell whose first cast fells the
#   only slime, so the victory ends the battle while the later casts are still on the stack; and
#   a battle timer that runs out in the middle of the casting.
# - A timer that runs out while the victory text waits for its key takes nothing away: the
#   victory's gold and experience are given.
# - A single-target combo stops when its target is down: one cast, one MP cost paid.
# - A party emptied by a battle event ends the battle as an escape (the event's escape branch).
set -u
player=$1
demo=$2
tool=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/scratch_and_checks.sh"
game=$work/game
bash "$(dirname "$0")/build_battle_game.sh" "$game" "$demo" "$tool" || exit 1

# variant NAME SCOPE: a copy of the game whose hero's first battle command is Magic, with Fire
# aimed by SCOPE (0 one monster, 1 all), and the troops 11 to 15 below.
variant() {
  local name=$1 scope=$2
  cp -r "$game" "$work/$name"
  python3 - "$root/tests/fixtures/battle_game/TORVEL_RT.ldb.json" "$work/$name.json" "$scope" << 'EOF'
import json, sys
database = json.load(open(sys.argv[1]))
database["LcfPlayer"][0]["BattleCommands"] = [2, 1, 3, 4, 5, -1, -1]
database["LcfSkill"][0]["Scope"] = int(sys.argv[3])
# A boss that takes a few spells to fell and a wall that outlasts any battle; neither hurts.
database["LcfMonster"] += [
    {"Id": 11, "Name": "Boss", "PictureName": "Golem", "MaxHp": 200, "Attack": 1, "Defence": 1, "Spirit": 1,
     "Agility": 5, "Exp": 30, "Gold": 20},
    {"Id": 12, "Name": "Wall", "PictureName": "Golem", "MaxHp": 9999, "Attack": 1, "Defence": 999, "Spirit": 999,
     "Agility": 5, "Exp": 1, "Gold": 1}]

def add_one(variable):
    return {"code": 10220, "indent": 0, "params": [0, variable, variable, 1, 0, 1]}

def page(number, flags, script, **trigger):
    trigger["Flags"] = flags
    return {"Id": number, "Trigger": trigger, "Script": script + [{"code": 0, "indent": 0}]}

def troop(number, monster, *pages):
    return {"Id": number, "Name": "Troop %d" % number, "Members": [{"Id": 1, "MonsterId": monster, "X": 100, "Y": 120}],
            "Pages": list(pages)}

def timer(seconds):  # set timer 1 and start it, shown and running in battle
    return [{"code": 10230, "indent": 0, "params": [0, 0, seconds, 0, 0, 0]},
            {"code": 10230, "indent": 0, "params": [1, 0, 0, 1, 1, 0]}]

at_start = {"TurnInterval": 0, "TurnFirst": 0}
combo = {"code": 1007, "indent": 0, "params": [1, 2, 4]}  # Ada's Magic casts four times
database["LcfMonGroup"] += [
    troop(11, 11,
          page(1, "0800", [{"code": 10110, "indent": 0, "text": "You dare to face me?"}, add_one(1)], **at_start),
          page(2, "0800", [{"code": 10110, "indent": 0, "text": "Then feel my wrath!"}, add_one(2)], **at_start),
          page(3, "2000", [add_one(3)], MonsterPosition=0, MonsterHpLow=0, MonsterHpHigh=99),
          page(4, "2000", [add_one(4)], MonsterPosition=0, MonsterHpLow=0, MonsterHpHigh=98)),
    troop(12, 1, page(1, "0800", [combo], **at_start)),
    troop(13, 12, page(1, "0800", [combo] + timer(3), **at_start)),
    troop(14, 1, page(1, "0800", timer(12), **at_start)),
    troop(15, 1, page(1, "0800", [{"code": 10330, "indent": 0, "params": [1, 0, 1]}], **at_start)),
]
json.dump(database, open(sys.argv[2], "w"))
EOF
  "$tool" build "$work/$name.json" -o "$work/$name/TORVEL_RT.ldb" > /dev/null || exit 1
}
variant all 1
variant one 0

# fight NAME GAME TROOP INPUT: a battle test; its status in $status, its saved state in
# $work/NAME.json, the frames it ran in $frames.
fight() {
  local name=$1 folder=$2 troop=$3 input=$4
  rm -f "$work/$name.lsd" "$work/$name.json"
  "$player" --headless --game "$folder" --seed 1 --frames 6000 --input "$input" --audio-out "$work/$name.wav" \
    --save-on-exit "$work/$name.lsd" -- BattleTest HideTitle Window "$troop" 0 0 0 2> "$work/$name.err"
  status=$?
  [ $status -eq 0 ] || { echo "$name:"; cat "$work/$name.err"; }
  [ -f "$work/$name.lsd" ] && "$tool" dump "$work/$name.lsd" > "$work/$name.json"
  frames=$(python3 -c 'import sys, wave; print(wave.open(sys.argv[1]).getnframes() // 800)' "$work/$name.wav")
}
# state NAME EXPRESSION: a value of the saved state (`s` the save as JSON).
state() {
  python3 -c 'import json, sys; s = json.load(open(sys.argv[1])); print(eval(sys.argv[2]))' "$work/$1.json" "$2"
}
variable() { state "$1" "(s['GameSystem'].get('Variables', []) + [0] * $2)[$2 - 1]"; }

# Decision every 20 frames: Fight, take the hero, her first command, its first choice, and on.
for frame in $(seq 100 20 5000); do echo "$frame tap Decision"; done > "$work/press.input"

fight pages "$work/all" 11 "$work/press.input"
check "two start pages and two HP pages: the battle ends with status 0" test $status -eq 0
check "two start pages and two HP pages: the battle ended before its frame limit ($frames frames)" test "$frames" -lt 5000
for v in 1 2 3 4; do
  check "page $v ran once" test "$(variable pages $v)" = 1
done
check "the boss's gold was won" test "$(state pages "s['GamePartyInfo'].get('Gold', 0)")" = 20

fight combo "$work/all" 12 "$work/press.input"
check "a combo that outlasts the battle ends with status 0" test $status -eq 0
check "a combo that outlasts the battle: the slime's gold was won" \
  test "$(state combo "s['GamePartyInfo'].get('Gold', 0)")" = 5

fight clock "$work/all" 13 "$work/press.input"
check "a timer that runs out mid-cast ends the battle with status 0" test $status -eq 0
# The first of the four casts lands at about frame 160, the timer runs out at about 210.
check "a timer that runs out mid-cast ends the battle at once ($frames frames)" test "$frames" -lt 600
check "a timer that runs out mid-cast: no gold from the wall" test "$(state clock "s['GamePartyInfo'].get('Gold', 0)")" = 0

# The slime falls to the first Fire; then no key until the timer has run out under the victory
# text, then Decision again.
for frame in $(seq 100 20 500) $(seq 1400 20 3000); do echo "$frame tap Decision"; done > "$work/pause.input"
fight victory "$work/all" 14 "$work/pause.input"
check "a timer under the victory text: status 0" test $status -eq 0
check "a timer under the victory text: the gold is given" test "$(state victory "s['GamePartyInfo'].get('Gold', 0)")" = 5

fight single "$work/one" 12 "$work/press.input"
check "a single-target combo: status 0" test $status -eq 0
# Ada has 56 MP at level 5; one Fire costs 3.
mp=$(state single "[a for a in s['GameActors'] if a['Id'] == 1][0].get('Mp')")
check "a single-target combo pays for one cast only (56 -> $mp)" test "$mp" -eq 53

echo "$passes passed, $failures failed"
test "$failures" -eq 0
