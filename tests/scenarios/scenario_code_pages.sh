#!/usr/bin/env bash
# Games in other code pages than 932. The fixture games of tests/fixtures/codepage_games (1252,
# 1251 and 949, built here with the data tool, with the demo's pictures) name their hero's
# sprite sheet in their own script; on disk that file is named in UTF-8. Each game is played
# with no CodePage key: the code page is detected, the message and the name input match their
# golden pictures (tests/golden/codepages). Then the ini key and --code-page choose the code
# page, an unsupported one is refused with the list of supported ones, and the data tool dumps
# each file as UTF-8 text and builds it back byte for byte.
set -u
player=$1
demo=$2
tool=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/scratch_and_checks.sh"
declare -A label=([1252]="1252 (Western European)" [1251]="1251 (Cyrillic)" [949]="949 (Korean)")
declare -A sheet=([1252]="Héros" [1251]="Герой" [949]="영웅")
declare -A hero=([1252]="Élodie" [1251]="Ёжик" [949]="영희")
declare -A frames=([1252]=290 [1251]=450 [949]=290)

for cp in 1252 1251 949; do
  game=$work/cp$cp
  mkdir -p "$game"
  for json in "$root"/tests/fixtures/codepage_games/cp$cp/*.json; do
    "$tool" build "$json" -o "$game/$(basename "$json" .json)" > /dev/null || exit 1
  done
  for folder in ChipSet CharSet System; do cp -r "$demo/$folder" "$game/"; done
  cp "$demo/CharSet/People.png" "$game/CharSet/${sheet[$cp]}.png"
  printf '[TORVEL_RT]\nFullPackageFlag=1\n' > "$game/TORVEL_RT.ini"

  out=$("$player" --headless --game "$game" --seed 1 --frames ${frames[$cp]} --input "$root/tests/golden/codepages/cp$cp.txt" \
    --save-on-exit "$game/Save01.lsd" -- STJMBPCW HideTitle Window)
  check "cp$cp plays, its pictures match" test $? -eq 0
  check "cp$cp is detected" test "$out" = "code page: ${label[$cp]}, detected"

  # dump shows UTF-8 text and names the code page; build gives the same bytes back.
  for file in TORVEL_RT.ldb TORVEL_RT.lmt Map0001.lmu; do
    "$tool" dump "$game/$file" > "$work/dump.json" && "$tool" build "$work/dump.json" -o "$work/rebuilt"
    check "cp$cp $file round trip" cmp -s "$game/$file" "$work/rebuilt"
    check "cp$cp $file names its code page" grep -q "\"codePage\": $cp" "$work/dump.json"
  done
  check "cp$cp hero's name dumped as text" grep -q "\"Name\": \"${hero[$cp]}\"" <("$tool" dump "$game/TORVEL_RT.ldb")
  "$tool" dump "$game/Save01.lsd" > "$work/save.json" && "$tool" build "$work/save.json" -o "$work/rebuilt"
  check "cp$cp save round trip" cmp -s "$game/Save01.lsd" "$work/rebuilt"
done
# A text with a byte that is no character of 1251 ("Меч" and 0x98) stays in hexadecimal.
check "undecodable text kept as bytes" grep -q '"Name": {"hex":"cce5f798"}' <("$tool" dump "$work/cp1251/TORVEL_RT.ldb")
# The name typed in the Cyrillic game is saved in code page 1251.
check "typed name saved in 1251" grep -q '"Ёжикб"' <("$tool" dump "$work/cp1251/Save01.lsd")
check "its bytes" python3 -c 'import sys; sys.exit(b"\xa8\xe6\xe8\xea\xe1" not in open(sys.argv[1], "rb").read())' \
  "$work/cp1251/Save01.lsd"

# The ini key wins over detection, the option over both.
game=$work/cp1252
printf '[TORVEL_RT]\nFullPackageFlag=1\nCodePage=1250\n' > "$game/TORVEL_RT.ini"
out=$("$player" --headless --game "$game" --frames 2 -- STJMBPCW HideTitle Window)
check "ini key chooses" test "$out" = "code page: 1250 (Central European), from the ini file"
out=$("$player" --headless --game "$game" --frames 2 --code-page 1252 -- STJMBPCW HideTitle Window)
check "option chooses" test "$out" = "code page: 1252 (Western European), from --code-page"

# A code page the player does not read.
"$player" --headless --game "$game" --frames 2 --code-page 1253 -- STJMBPCW HideTitle Window 2> "$work/err.txt"
check "unsupported code page fails" test $? -ne 0
check "message lists the supported code pages" grep -q "949 (Korean)" "$work/err.txt"
"$tool" dump --code-page 437 "$game/TORVEL_RT.ldb" > /dev/null 2> "$work/err.txt"
check "data tool refuses it too" grep -q "Code page 437 is not supported" "$work/err.txt"

echo "$passes passed, $failures failed"
test "$failures" -eq 0
