#!/usr/bin/env bash
# A parallel event opens a shop while another one asks for teleports on their map: the field
# carries the teleports out in the same frame and lets the events run again. The shop's script
# must wait for the shop there, not run on into its "traded" case, whose deeper condition grows
# the branch values the shop writes its result into (under the sanitizers, a write into freed
# memory). The player leaves without trading: only the "no trade" case runs (variable 2 = 2,
# variable 1, set by the "traded" case, stays 0).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/scratch_and_checks.sh"
cat > "$work/input.txt" <<'IN'
40 tap Decision
200 expect scene shop
200 expect variable 1 = 0
300 tap Cancel
400 expect scene field
400 expect variable 1 = 0
400 expect variable 2 = 2
400 expect hero 1 5 7
IN
bash "$here/play_scenario_game.sh" "$1" "$2" "$3" "$work/input.txt" 400 shop_during_teleport.json
check "the shop's result reaches the script that opened it" test $? -eq 0
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
