#!/usr/bin/env bash
# docs/translating.md walked as a translator would: every command of its ```sh blocks runs in
# order in an empty folder, with torvel-data and torvel-rt the build's programs (a play without
# --headless runs headless for a few hundred frames). The test fails when any command fails,
# unless the guide plays its game in the translation, and unless the translation it made is
# checked clean of lines that do not fit and shows its words: the title in French (golden
# picture tests/golden/translating/title_fr.png) and the first message.
#
#   scenario_translating_guide.sh PLAYER DEMO_GAME DATA_TOOL
set -u
player=$(readlink -f "$1")
tool=$(readlink -f "$3")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/scratch_and_checks.sh"
. "$here/guide_commands.sh"
guide_commands "$root/docs/translating.md" "$player" "$tool"
check "the guide has commands to run" test -s "$GUIDE_SCRIPT"

(cd "$work/guide" && PATH="$work/bin:$PATH" bash -euo pipefail "$GUIDE_SCRIPT") > "$work/guide.out"
check "every command of the guide succeeds" test $? -eq 0
echo "--- runs of the player:"; cat "$calls"
check "the guide plays its game in French" grep -qE '^0 no .*--game castle --language fr' "$calls"

game=$work/guide/castle
"$tool" translation check "$game" fr > "$work/check.txt"
check "the translation it made is checked without a line that does not fit" test $? -eq 0
check "its two messages and the title's words are translated" \
  grep -q "translation fr: 84 texts, 79 untranslated, 0 fuzzy, 0 with other control codes, 0 lines that do not fit" \
  "$work/check.txt"

# The title in French (its window opens by frame 170), then New Game, one step up and the sign.
cat > "$work/start.input" <<END
175 tap Decision
310 down Up
312 up Up
331 tap Decision
400 expect hero 1 9 7
END
"$player" --headless --game "$game" --language fr --seed 1 --frames 400 --input "$work/start.input" \
  --screenshot 170:"$work/title.png" --screenshot 400:"$work/message.png" > /dev/null
check "the translation plays" test $? -eq 0
check "the title's words are French" python3 "$here/pngdiff.py" "$work/title.png" "$root/tests/golden/translating/title_fr.png"
check "the sign's message is French" python3 "$here/pngdiff.py" "$work/message.png" "$root/tests/golden/translating/message_fr.png"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
