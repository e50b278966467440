#!/usr/bin/env bash
# A game with translucent windows (the scenario game with its database's option turned on, and
# the alternative battle type, without which the battle clears the option): from
# the title's New Game, an auto-start event starts a shown 75-second timer and shows a message;
# the map shows through the message window, and the timer's digits stand in the top left corner
# (golden picture tests/golden/scenarios/translucent_message.png, which also holds the demo's
# System digits).
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/scratch_and_checks.sh"
mkdir -p "$work/files"
python3 - "$root/tests/fixtures/scenario_game/TORVEL_RT.ldb.json" "$work/files/TORVEL_RT.ldb.json" <<'PY'
import json, sys
database = json.load(open(sys.argv[1]))
# The option counts with the alternative battle type: the traditional battle clears it.
database.setdefault("LcfBattle", {}).update({"BattleType": 1, "TranslucentWindows": 1})
json.dump(database, open(sys.argv[2], "w"), ensure_ascii=False)
PY
# At frame 215 the timer shows 01:14 with its colon (shown in the second half of each second).
printf '40 tap Decision\n215 expect scene field\n215 expect picture %s\n' \
  "$root/tests/golden/scenarios/translucent_message.png" > "$work/input.txt"
bash "$here/play_scenario_game.sh" "$1" "$2" "$3" "$work/input.txt" 215 timer_and_message.json "$work/files"
check "the map shows through the message window" test $? -eq 0
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
