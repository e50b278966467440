#!/usr/bin/env bash
# The tests' writes stay in their own folders: ctest gives every test its own data, settings and
# picture folders under the build folder, and a zipped game (whose saves would go to the user's
# data folder) played to its title, which looks for saves, writes nothing there: the save folder
# is made by the first save (scenario_shelf_zipped_save.sh), never by looking for saves.
#   scenario_test_folders.sh PLAYER DEMO_GAME DATA_TOOL
set -u
player=$1
demo=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

# What ctest gave this test, before the scratch folder takes over.
for variable in XDG_DATA_HOME XDG_CONFIG_HOME XDG_PICTURES_DIR TORVEL_SETTINGS; do
  case "${!variable:-}" in
    */test-folders/scenario_test_folders/*) ;;
    *) echo "FAIL: ctest gives $variable a folder of the test's own (it is '${!variable:-}')"; exit 1 ;;
  esac
done
source "$here/scratch_and_checks.sh"

export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_PICTURES_DIR=$work/pictures
cp -r "$demo" "$work/Shore"
rm -f "$work"/Shore/Save*.lsd
python3 "$here/zip_game.py" "$work/Shore" "$work/Shore.zip"

# The title looks for saves to offer Load Game; with none, Load Game stays at the title.
cat > "$work/look.input" <<END
200 expect scene title
205 down Down
207 up Down
215 down Decision
217 up Decision
260 expect scene title
END
"$player" --headless --game "$work/Shore.zip" --seed 1 --frames 300 --input "$work/look.input" > "$work/look.out" \
  2> "$work/look.err"
check "the zipped game shows its title and finds no saves" test $? -eq 0
check "... and writes nothing into the user's data folder" test ! -e "$work/data"
check "... nor settings or pictures" test ! -e "$work/config" -a ! -e "$work/pictures" -a ! -e "$TORVEL_SETTINGS"
[ -s "$work/look.err" ] && cat "$work/look.err"

echo "$passes passed, $failures failed"
test "$failures" -eq 0
