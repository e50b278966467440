#!/usr/bin/env bash
# torvel-data new-game: the game it makes reads cleanly file by file, opens on its own title
# picture showing its name, and plays headless from the title into its first map, with no runtime
# package; a shop and a battle added to it work; its title goes into the ini file in the game's
# code page; it never writes into a folder that holds something, and it stops before
# making anything when the demo to copy the pictures from is not found.
set -u
player=$1
tool=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/scratch_and_checks.sh"

game=$work/garden
"$tool" new-game "$game" --title '庭の物語' > /dev/null
check "new-game succeeds" test $? -eq 0
for file in TORVEL_RT.ldb TORVEL_RT.lmt Map0001.lmu; do
  check "$file reads cleanly" "$tool" check "$game/$file"
done
printf '[TORVEL_RT]\nFullPackageFlag=1\nGameTitle=庭の物語\n' | iconv -f UTF-8 -t SHIFT_JIS > "$work/expected.ini"
check "the ini names the title in Shift-JIS and needs no runtime package" cmp -s "$game/TORVEL_RT.ini" "$work/expected.ini"
check "the map tree's root is named after the title" grep -q '"Name": "庭の物語"' <("$tool" dump "$game/TORVEL_RT.lmt")

# New game from the title (Decision from frame 171): the Garden with its music, the hero on the
# start cell; one step right and Decision talks to the villager, whose message holds the hero.
cat > "$work/start.txt" <<'EOF'
175 tap Decision
300 expect scene field
300 expect hero 1 9 8
300 expect music Town
310 down Right
312 up Right
330 expect hero 1 10 8
331 tap Decision
340 down Left
342 up Left
360 expect hero 1 10 8
EOF
"$player" --headless --game "$game" --frames 360 --input "$work/start.txt" --screenshot 170:"$work/title.png"
check "the new game plays into its first map" test $? -eq 0
check "the title picture shows the game's own name" \
  python3 "$here/pngdiff.py" "$work/title.png" "$root/tests/golden/new_game/title.png"

# An author adds a merchant and a slime keeper to the map as the guide's command reference shows
# (a shop selling the potion, a battle with the slime group): the shop shows its words and the
# potion, the battle its commands, and the attack wins the battle and its gold.
bash "$here/new_game_shop_battle.sh" "$player" "$tool" "$game" "$work" "$work/shop.png" "$work/battle.png"
check "the new game's shop and battle work" test $? -eq 0
check "the shop's picture" python3 "$here/pngdiff.py" "$work/shop.png" "$root/tests/golden/new_game/shop.png"
check "the battle's picture" python3 "$here/pngdiff.py" "$work/battle.png" "$root/tests/golden/new_game/battle.png"

mkdir -p "$work/busy" && echo keep > "$work/busy/notes.txt"
"$tool" new-game "$work/busy" 2> "$work/busy.err"
check "a folder that holds something is refused" test $? -ne 0
check "... and left as it was" test "$(ls "$work/busy")" = notes.txt
check "... saying why" grep -q 'not an empty folder' "$work/busy.err"
echo keep > "$work/file.txt"
"$tool" new-game "$work/file.txt" 2> /dev/null
check "a file in the folder's place is refused" test $? -ne 0
check "... and left as it was" test "$(cat "$work/file.txt")" = keep
mkdir -p "$work/empty"
check "an empty folder is accepted" "$tool" new-game "$work/empty"

"$tool" new-game "$work/nodemo" --from "$work/busy" 2> "$work/nodemo.err"
check "a demo folder without the pictures is refused" test $? -ne 0
check "... before making the game" test ! -e "$work/nodemo"
check "... naming the missing file" grep -q 'System/Demo.png' "$work/nodemo.err"

"$tool" new-game "$work/twolines" --title $'First\nSecond' 2> /dev/null
check "a title of two lines is refused" test $? -ne 0
check "... before making the game" test ! -e "$work/twolines"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
