#!/usr/bin/env bash
# docs/authoring.md walked as a newcomer would: every command of its ```sh blocks runs in order
# in an empty folder, with torvel-data and torvel-rt the build's programs. The guide's play
# command (torvel-rt without --headless) runs headless for a few hundred frames instead. The
# test fails when any command fails, when the guide never plays its game, and unless it ends
# with the game's own scenario check (a headless run with an input script) passing; that
# script must fail on the game as new-game made it, so its checks see the guide's edits.
#
#   scenario_authoring_guide.sh PLAYER DEMO_GAME DATA_TOOL [GUIDE]   (GUIDE: docs/authoring.md)
set -u
player=$(readlink -f "$1")
tool=$(readlink -f "$3")
here=$(cd "$(dirname "$0")" && pwd)
guide=${4:-$here/../../docs/authoring.md}
. "$here/scratch_and_checks.sh"

. "$here/guide_commands.sh"
guide_commands "$guide" "$player" "$tool"
check "the guide has commands to run" test -s "$work/guide.sh"

(cd "$work/guide" && PATH="$work/bin:$PATH" bash -euo pipefail "$work/guide.sh")
check "every command of the guide succeeds" test $? -eq 0
echo "--- runs of the player:"; cat "$calls"

check "the guide plays its game" grep -q '^0 no ' "$calls"
last=$(tail -n 1 "$calls")
check "the guide ends with a headless run with an input script" \
  bash -c '[[ "$1" == "0 yes "*"--input "* ]]' _ "$last"

# The game's scenario check against the game as new-game made it: the chest, the switch and the
# cellar are not there, so the script must fail.
script=$(sed -n 's/.*--input \([^ ]*\).*/\1/p' <<< "$last")
if [ -n "$script" ]; then
  (cd "$work/guide" && "$tool" new-game "$work/untouched" > /dev/null &&
    "$player" --headless --game "$work/untouched" --frames 600 --input "$script" > "$work/untouched.log" 2>&1)
  check "the guide's checks fail on the game before its edits" test $? -eq 1
  check "... naming a failed check" grep -q 'check failed' "$work/untouched.log"
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
