#!/usr/bin/env bash
# Checks in input scripts on a small game built from JSON (tests/fixtures/scenario_game): checks
# that hold let the run end with status 0; a wrong one ends it with status 1 and a report naming
# the frame, the expectation and what was found; a malformed check is refused with its line
# before the first frame; a check whose frame is never reached fails. --save-on-exit writes the
# state when the run ends well, and nothing when it failed.
set -u
player=$1
demo=$2
tool=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
golden=$root/tests/golden/scenarios
source "$(dirname "$0")/scratch_and_checks.sh"
game=$work/game
mkdir -p "$game"
for json in "$root"/tests/fixtures/scenario_game/*.json; do
  "$tool" build "$json" -o "$game/$(basename "$json" .json)" > /dev/null || exit 1
done
for folder in ChipSet CharSet FaceSet System; do cp -r "$demo/$folder" "$game/"; done
printf '[TORVEL_RT]\nFullPackageFlag=1\n' > "$game/TORVEL_RT.ini"
# A test play without the title picture: the command window opens at once and new game starts.
run() { "$player" --headless --game "$game" --seed 1 "$@" -- STJMBPCW HideTitle Window; }

# The hero walks up to the lever and pulls it: switch 1 goes on.
cat > "$work/lever.txt" <<'SCRIPT'
40 tap Decision
150 expect scene field
150 expect hero 1 5 7
150 expect switch 1 off
150 expect music (OFF)
290 down Down
330 up Down
340 expect hero 1 5 8
341 tap Decision
360 expect switch 1 on
360 expect variable 1 = 0
360 expect gold 0
360 expect item 1 0
360 expect picture lever_pulled.png
SCRIPT
cp "$golden/lever_pulled.png" "$work/"
run --frames 400 --input "$work/lever.txt" --save-on-exit "$work/end.lsd" 2> "$work/err.txt"
check "checks that hold exit 0" test $? -eq 0
check "checks that hold report nothing" test ! -s "$work/err.txt"
check "save on exit is written at the end of the frames" test -s "$work/end.lsd"
"$tool" dump "$work/end.lsd" > "$work/end.json"
check "the saved state has the switch on" python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); sys.exit(d["GameSystem"]["Switches"][0] not in (1, True))' "$work/end.json"
check "the saved state has the hero by the lever" python3 -c 'import json,sys; h=json.load(open(sys.argv[1]))["GameHero"]; sys.exit((h["MapId"], h["X"], h["Y"]) != (1, 5, 8))' "$work/end.json"

# Wrong expectations, one of each kind: the first frame with a failure ends the run and reports
# every failure of that frame.
cat > "$work/wrong.txt" <<'SCRIPT'
40 tap Decision
150 expect switch 1 on
150 expect variable 1 = 7
150 expect hero 1 6 7
150 expect scene menu
150 expect music Town
150 expect gold 10
150 expect item 1 3
150 expect picture lever_pulled.png
200 expect scene title
SCRIPT
cp "$golden/lever_pulled.png" "$work/"
run --frames 400 --input "$work/wrong.txt" --save-on-exit "$work/failed.lsd" $(printf -- '--screenshot 151:%s/after.png' "$work") 2> "$work/err.txt"
check "a wrong check exits 1" test $? -eq 1
for line in "frame 150 (line 2): expected switch 1 on, found off" \
  "frame 150 (line 3): expected variable 1 = 7, found 0" \
  "frame 150 (line 4): expected hero 1 6 7, found 1 5 7" \
  "frame 150 (line 5): expected scene menu, found field" \
  "frame 150 (line 6): expected music Town, found (OFF)" \
  "frame 150 (line 7): expected gold 10, found 0" \
  "frame 150 (line 8): expected item 1 3, found 0"; do
  check "report: $line" grep -qxF "$line" "$work/err.txt"
done
check "report: the picture differs" grep -q "^frame 150 (line 9): expected picture lever_pulled.png, found [0-9]* pixels differ" "$work/err.txt"
check "a later check is not reported" test "$(grep -c '^frame 200' "$work/err.txt")" -eq 0
check "the run stops at the failing frame" test ! -e "$work/after.png"
check "a failed run saves nothing" test ! -e "$work/failed.lsd"

# A missing golden picture is a failure that names the file.
printf '150 expect picture nowhere.png\n' > "$work/nopicture.txt"
run --frames 200 --input "$work/nopicture.txt" 2> "$work/err.txt"
check "a missing picture exits 1" test $? -eq 1
check "a missing picture is named" grep -q "cannot read $work/nowhere.png" "$work/err.txt"

# A malformed check is refused before the first frame.
printf '10 tap Decision\n20 expect switch 1 maybe\n' > "$work/malformed.txt"
run --frames 50 --input "$work/malformed.txt" --screenshot 1:"$work/first.png" 2> "$work/err.txt"
check "a malformed check exits non-zero" test $? -ne 0
check "a malformed check names its line" grep -q "input script line 2" "$work/err.txt"
check "a malformed check stops the run before its first frame" test ! -e "$work/first.png"

# A check after the last frame never runs, which is a failure, not a pass.
printf '500 expect scene field\n' > "$work/late.txt"
run --frames 100 --input "$work/late.txt" --save-on-exit "$work/late.lsd" 2> "$work/err.txt"
check "an unreached check exits 1" test $? -eq 1
check "an unreached check is reported" grep -qxF "frame 500 (line 1): expected scene field, found the run ended at frame 100" "$work/err.txt"
check "a run with an unreached check saves nothing" test ! -e "$work/late.lsd"

echo "$passes passed, $failures failed"
test "$failures" -eq 0
