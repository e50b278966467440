#!/usr/bin/env bash
# A zipped copy of the demo, opened from the game shelf, headless: a new game played to the save
# crystal (the demo play-through's opening) saves in slot 1; the save goes to the user's data
# folder, the archive stays as it was. A second start from the shelf loads slot 1 from the title
# and finds the party where and as it was saved.
#   scenario_shelf_zipped_save.sh PLAYER DEMO_GAME DATA_TOOL
set -u
player=$1
demo=$(cd "$2" && pwd)
tool=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/scratch_and_checks.sh"

games=$work/games
mkdir -p "$games"
export XDG_DATA_HOME=$work/data
cp -r "$demo" "$work/Shore"
rm -f "$work"/Shore/Save*.lsd
python3 "$here/zip_game.py" "$work/Shore" "$games/Shore.zip"
cp "$games/Shore.zip" "$work/Shore-before.zip"
run() { "$player" --headless --games "$games" --seed 1 "$@"; }

# The zipped game is the shelf's first entry; Decision at frame 10 leaves the shelf after 9
# frames, so the play-through's frames shift by 9. Its opening up to the save (the new game, the
# name, the town, the menu and the crystal's save in slot 1) without its picture checks.
shift=9
{
  printf '10 tap Decision\n'
  awk -v shift=$shift '/^# Out of town/ { exit } /^[0-9]/ && !/expect picture/ { $1 += shift; print }' \
    "$here/demo_playthrough.input"
} > "$work/save.input"
run --frames 3600 --input "$work/save.input" > "$work/save.out"
check "the zipped demo plays to the save from the shelf" test $? -eq 0
saves=$(find "$XDG_DATA_HOME/torvel" -name 'Save01.lsd' 2>/dev/null)
check "slot 1 is saved in the user's data folder" test -n "$saves"
check "... and nowhere else" test "$(printf '%s\n' "$saves" | grep -c .)" -eq 1
check "the archive is left as it was" cmp -s "$games/Shore.zip" "$work/Shore-before.zip"

# Started again: the shelf, the title's Load Game, slot 1: back by the crystal with what was held.
cat > "$work/load.input" <<END
10 tap Decision
215 down Down
217 up Down
225 down Decision
227 up Decision
275 down Decision
277 up Decision
405 expect scene field
405 expect hero 1 17 7
405 expect gold 20
405 expect item 1 3
405 expect switch 2 on
END
run --frames 410 --input "$work/load.input" > "$work/load.out" 2> "$work/load.err"
check "slot 1 of the zipped game loads from the shelf as it was saved" test $? -eq 0
[ -s "$work/load.err" ] && cat "$work/load.err"

echo "$passes passed, $failures failed"
test "$failures" -eq 0
