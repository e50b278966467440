#!/usr/bin/env bash
# Games as their authors make them, in the code pages whose detection used to go wrong: an English
# game with curly quotes, a Spanish game whose database is English (its Spanish is in its map), a
# Hungarian game and a Japanese game in half-width katakana with English menus
# (tests/fixtures/codepage_games). Each names its hero's sprite sheet in its own code page (on disk
# in UTF-8), is detected without a CodePage key, and plays to its first message, which matches its
# golden picture (tests/golden/codepages). Then: the player's own choice in the settings scene
# (F1) is remembered for the game, used at its next start, and shown on failure with how to change
# it; the ini key and --code-page still come first. Last, the shelf shows three titles in three
# code pages.
set -u
player=$1
demo=$2
tool=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
golden=$root/tests/golden/codepages
source "$here/scratch_and_checks.sh"
same() { python3 "$here/pngdiff.py" "$1" "$golden/$2"; }
export XDG_DATA_HOME=$work/data

# build GAME FOLDER SHEET: the fixture game with the demo's pictures, its hero's sheet named SHEET.
build() {
  mkdir -p "$2"
  for json in "$root"/tests/fixtures/codepage_games/$1/*.json; do
    "$tool" build "$json" -o "$2/$(basename "$json" .json)" > /dev/null || return 1
  done
  for folder in ChipSet CharSet System; do cp -r "$demo/$folder" "$2/"; done
  cp "$demo/CharSet/People.png" "$2/CharSet/$3.png"
  printf '[TORVEL_RT]\nFullPackageFlag=1\n' > "$2/TORVEL_RT.ini"
}
play() {  # play FOLDER FRAMES [OPTIONS...]: a test play from the map, past the title
  local game=$1 frames=$2
  shift 2
  "$player" --headless --game "$game" --seed 1 --frames "$frames" "$@" -- STJMBPCW HideTitle Window
}

# Past the title's New Game: the map's opening message is written out by frame 260.
printf '40 tap Decision\n' > "$work/new_game.input"
while IFS='|' read -r game sheet label; do
  build "$game" "$work/$game" "$sheet" || exit 1
  out=$(play "$work/$game" 260 --input "$work/new_game.input" --screenshot 260:"$work/$game.png" 2> "$work/err.txt")
  check "$game plays to its first message" test $? -eq 0
  check "$game is detected as $label" test "$out" = "code page: $label, detected"
  check "$game's message has the right letters" same "$work/$game.png" "message_$game.png"
done <<'TABLE'
english_quotes|Traveller’s Cloak|1252 (Western European)
spanish|Niño|1252 (Western European)
hungarian|Kereskedő|1250 (Central European)
halfwidth_japanese|ｱﾚｯｸｽ|932 (Japanese)
TABLE

# The player's choice: F1 in the Spanish game, "Code page" (two rows up from the first, past
# "Done"), three steps right (automatic, 932, 1252, 1250), Escape. Stored for the game, used
# from its next start: the game's sheet "Niño" read in 1250 is "Nińo", which is not there, and
# the failure says which code page was used, how it was chosen and how to change it.
game=$work/spanish
cat > "$work/choose.input" <<END
60 tap F1
70 down Up
72 up Up
76 down Up
78 up Up
82 down Right
84 up Right
88 down Right
90 up Right
94 down Right
96 up Right
100 tap Escape
END
out=$(play "$game" 120 --input "$work/choose.input" 2> /dev/null)
check "the settings scene leaves the running game as it was" test "$out" = "code page: 1252 (Western European), detected"
check "the choice is stored for the game" grep -qE '^CodePage_[0-9a-f]{16}=1250$' "$TORVEL_SETTINGS"
out=$(play "$game" 200 --input "$work/new_game.input" 2> "$work/err.txt")
check "the next start uses the choice, and fails on the sheet's name" test $? -ne 0
check "... its report names the choice" test "$out" = "code page: 1250 (Central European), the player's choice"
check "... the message shows the name as read" grep -qF 'The file "CharSet/Nińo" was not found' "$work/err.txt"
check "... names the code page and how it was chosen" \
  grep -qF 'read in code page 1250 (Central European), chosen for this game in the settings (F1)' "$work/err.txt"
check "... and how to change it" grep -qF -- '--code-page N, or with CodePage=N in section [TORVEL_RT]' "$work/err.txt"
# A copy of the game elsewhere is the same game: it shares the choice.
cp -r "$game" "$work/spanish copy"
out=$(play "$work/spanish copy" 2 2> /dev/null)
check "a copy of the game shares the choice" test "$out" = "code page: 1250 (Central European), the player's choice"
# The ini key comes before the player's choice, the option before both.
printf '[TORVEL_RT]\nFullPackageFlag=1\nCodePage=1252\n' > "$game/TORVEL_RT.ini"
out=$(play "$game" 2)
check "the ini key wins over the player's choice" test "$out" = "code page: 1252 (Western European), from the ini file"
out=$(play "$game" 2 --code-page 1251 2> /dev/null)
check "the option wins over the ini key" test "$out" = "code page: 1251 (Cyrillic), from --code-page"

# The shelf: three games, their titles in three code pages, none with a CodePage key.
games=$work/games
mkdir -p "$games"
build hungarian "$games/var" "Kereskedő"
printf '[TORVEL_RT]\nFullPackageFlag=1\nGameTitle=Az öreg vár titka\n' | iconv -t CP1250 > "$games/var/TORVEL_RT.ini"
build cp1251 "$games/yozhik" "Герой"
printf '[TORVEL_RT]\nFullPackageFlag=1\nGameTitle=Ёжик в тумане\n' | iconv -t CP1251 > "$games/yozhik/TORVEL_RT.ini"
build cp949 "$games/yeongung" "영웅"
printf '[TORVEL_RT]\nFullPackageFlag=1\nGameTitle=영웅의 전설\n' | iconv -t CP949 > "$games/yeongung/TORVEL_RT.ini"
"$player" --headless --games "$games" --seed 1 --frames 10 --screenshot 10:"$work/shelf.png" > "$work/list.out"
check "the shelf runs" test $? -eq 0
check "the Hungarian title" grep -qF "shelf 1: Az öreg vár titka [folder]" "$work/list.out"
check "the Russian title" grep -qF "shelf 3: Ёжик в тумане [folder]" "$work/list.out"
check "the Korean title" grep -qF "shelf 2: 영웅의 전설 [folder]" "$work/list.out"
check "the shelf draws each title in its own letters" same "$work/shelf.png" shelf_three_code_pages.png

echo "$passes passed, $failures failed"
test "$failures" -eq 0
