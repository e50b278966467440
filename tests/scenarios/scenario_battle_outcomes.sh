#!/usr/bin/env bash
# How battles end, on the battle fixture game (tests/fixtures/battle_game, built from JSON, with
# the demo's pictures, music and sounds): an escape returns to the map through the battle's
# escape branch, a lost battle that may not be lost ends the game (outcomes.txt); a battle test
# of the scripted troop, whose battle event page shows a hidden monster and makes another one
# fall, runs to its victory and ends the program with status 0 before its frames are used up
# (battle_test.txt); battles against monsters whose actions only show a line, and one after a
# failed escape, go on to their victory. Checks and golden pictures are in
# tests/golden/battle_scenarios. With
# --rebaseline as a fourth argument the golden pictures are written anew instead of compared.
set -u
player=$1
demo=$2
tool=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
golden=$root/tests/golden/battle_scenarios
source "$(dirname "$0")/scratch_and_checks.sh"
game=$work/game
bash "$(dirname "$0")/build_battle_game.sh" "$game" "$demo" "$tool" || exit 1

field() {  # field INPUT [OPTIONS...]
  local script=$1; shift
  "$player" --headless --game "$game" --seed 1 --frames 1401 --input "$script" "$@" -- STJMBPCW HideTitle Window
}
battle_test() {  # battle_test INPUT [OPTIONS...]
  local script=$1; shift
  "$player" --headless --game "$game" --seed 1 --frames 5000 --input "$script" "$@" -- BattleTest HideTitle Window 4 0 0 0
}

if [ "${4:-}" = "--rebaseline" ]; then
  for pair in "field outcomes.txt" "battle_test battle_test.txt"; do
    read -r run input <<< "$pair"
    grep -v 'expect picture' "$golden/$input" > "$work/plain.input"
    shots=()
    while read -r frame _ _ file; do
      shots+=(--screenshot "$frame:$golden/$file")
    done < <(grep 'expect picture' "$golden/$input")
    "$run" "$work/plain.input" "${shots[@]}"
  done
  echo "golden pictures written"
  exit 0
fi

field "$golden/outcomes.txt" 2> "$work/err.txt"
status=$?
check "escape and defeat pass every check" test $status -eq 0
[ $status -eq 0 ] || cat "$work/err.txt"

battle_test "$golden/battle_test.txt" --audio-out "$work/test.wav" --save-on-exit "$work/test.lsd" 2> "$work/err.txt"
status=$?
check "the battle test ends with status 0" test $status -eq 0
[ $status -eq 0 ] || cat "$work/err.txt"
# The mix holds 800 samples a frame: the battle's end stopped the run, not the frame limit.
frames=$(python3 -c 'import sys, wave; print(wave.open(sys.argv[1]).getnframes() // 800)' "$work/test.wav")
check "the battle test ended before its frame limit ($frames frames)" test "$frames" -lt 5000
# Big slime 20, the slime the event felled 5 and the ghost it showed 50: every monster counts.
gold=$("$tool" dump "$work/test.lsd" | python3 -c 'import json, sys; print(json.load(sys.stdin)["GamePartyInfo"].get("Gold", 0))')
check "the victory gave the gold of all three monsters" test "$gold" -eq 75

# A troop whose only monster is hidden and never shown: a victory without rewards.
for frame in $(seq 100 20 1000); do echo "$frame tap Decision"; done > "$work/spam.input"
"$player" --headless --game "$game" --seed 1 --frames 5000 --input "$work/spam.input" --audio-out "$work/hidden.wav" \
  --save-on-exit "$work/hidden.lsd" -- BattleTest HideTitle Window 2 0 0 0 2> "$work/err.txt"
check "a troop with no visible monster ends with status 0" test $? -eq 0
frames=$(python3 -c 'import sys, wave; print(wave.open(sys.argv[1]).getnframes() // 800)' "$work/hidden.wav")
check "the troop with no visible monster is beaten at once ($frames frames)" test "$frames" -lt 1000
gold=$("$tool" dump "$work/hidden.lsd" | python3 -c 'import json, sys; print(json.load(sys.stdin)["GamePartyInfo"].get("Gold", 0))')
check "the hidden monster gives no gold" test "$gold" -eq 0

# Battles that must go on: a monster faster than the party whose only action shows a line
# (Defend, Observe, Charge Up, and Escape in a surround battle, where it waits instead), won by
# pressing Decision; and a hero whose first command is an escape that fails (the sentry's
# agility leaves no chance), after which the battle goes on to its victory. Each ends the battle
# test with status 0 well before its frame limit.
ended_early() {  # ended_early NAME INPUT TROOP LAYOUT [GAME]
  local name=$1 input=$2 troop=$3 layout=$4 folder=${5:-$game}
  rm -f "$work/ended.lsd"
  "$player" --headless --game "$folder" --seed 1 --frames 5000 --input "$input" --audio-out "$work/ended.wav" \
    --save-on-exit "$work/ended.lsd" -- BattleTest HideTitle Window "$troop" 0 "$layout" 0 2> "$work/err.txt"
  local status=$?
  check "$name: the battle test ends with status 0" test $status -eq 0
  [ $status -eq 0 ] || cat "$work/err.txt"
  local frames gold
  frames=$(python3 -c 'import sys, wave; print(wave.open(sys.argv[1]).getnframes() // 800)' "$work/ended.wav")
  check "$name: the battle ended before its frame limit ($frames frames)" test "$frames" -lt 3000
  # Each of these monsters gives 1 gold: the battle was won, not fled.
  gold=$("$tool" dump "$work/ended.lsd" |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["GamePartyInfo"].get("Gold", 0))')
  check "$name: the battle was won" test "$gold" = 1
}
for frame in $(seq 100 20 2500); do echo "$frame tap Decision"; done > "$work/press.input"
ended_early "a monster that defends" "$work/press.input" 6 0
ended_early "a monster that observes" "$work/press.input" 7 0
ended_early "a monster that charges up" "$work/press.input" 8 0
# A surround battle needs the automatic arrangement and two heroes: a copy of the game has them.
surround=$work/surround
cp -r "$game" "$surround"
python3 - "$root/tests/fixtures/battle_game/TORVEL_RT.ldb.json" "$work/surround.json" << 'EOF'
import json, sys
database = json.load(open(sys.argv[1]))
database["LcfBattle"]["AutoPlacement"] = 1
database["LcfSystem"]["TestPlayers"].append({"Id": 2, "ActorId": 2, "Level": 5})
json.dump(database, open(sys.argv[2], "w"))
EOF
"$tool" build "$work/surround.json" -o "$surround/TORVEL_RT.ldb" > /dev/null || exit 1
ended_early "a monster that escapes in a surround battle" "$work/press.input" 9 3 "$surround"
{
  # Fight, take the hero once her gauge is full, four times Down to Escape, then press on.
  printf '200 tap Decision\n430 tap Decision\n'
  for frame in 450 460 470 480; do printf '%d down Down\n%d up Down\n' $frame $((frame + 2)); done
  echo "490 tap Decision"
  echo "505 expect scene battle"
  for frame in $(seq 560 20 2500); do echo "$frame tap Decision"; done
} > "$work/escape.input"
ended_early "a failed escape" "$work/escape.input" 10 0

# A monster whose picture the game lacks: the game's message and status 1, not a crash.
"$player" --headless --game "$game" --seed 1 --frames 600 -- BattleTest HideTitle Window 5 0 0 0 2> "$work/err.txt"
check "a missing monster picture ends the run with status 1" test $? -eq 1
check "the message names the missing picture" grep -q 'Monster/NoSuchPicture' "$work/err.txt"

# The same for a backdrop the game lacks.
mv "$game/Backdrop" "$work/Backdrop"
"$player" --headless --game "$game" --seed 1 --frames 600 -- BattleTest HideTitle Window 1 0 0 0 2> "$work/err.txt"
check "a missing backdrop ends the run with status 1" test $? -eq 1
check "the message names the missing backdrop" grep -q 'Backdrop/Grassland' "$work/err.txt"
mv "$work/Backdrop" "$game/Backdrop"

echo "$passes passed, $failures failed"
test "$failures" -eq 0
