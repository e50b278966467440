#!/usr/bin/env bash
# The demo in French (build/demo/Language/fr): its translation is checked clean by the data tool;
# the play-through input (demo_playthrough.input) runs in French to the ending with all its checks
# of the game's state and with French pictures at the same frames (tests/golden/demo_fr); a save
# made in French is the same file, byte for byte, as the one the same input makes in the original,
# and each loads in the other language.
#   scenario_demo_french.sh PLAYER DEMO_GAME DATA_TOOL [--rebaseline]
set -u
player=$1
demo=$(cd "$2" && pwd)
tool=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/scratch_and_checks.sh"
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share
input=$here/demo_playthrough.input
golden=$root/tests/golden/demo_fr

# The translation as shipped: nothing left, nothing that does not fit.
"$tool" translation check "$demo" fr > "$work/check.txt"
check "translation check passes on the demo's French" test $? -eq 0
check "translation check finds nothing to say" \
  grep -qx "translation fr: 138 texts, 0 untranslated, 0 fuzzy, 0 with other control codes, 0 lines that do not fit, 0 that the code page or the fonts cannot write" "$work/check.txt"
[ "$(wc -l < "$work/check.txt")" -eq 1 ] || cat "$work/check.txt"

# The play-through in French: the same input and state checks, the French pictures.
sed "s|expect picture ../golden/demo/|expect picture $golden/|" "$input" > "$work/french.input"
last_frame=$(grep -v '^#' "$input" | awk 'NF { f = $1 } END { print f + 1 }')
if [ "${4:-}" = "--rebaseline" ]; then
  cp -r "$demo" "$work/rebaseline"
  shots=()
  while read -r frame _ _ file; do shots+=(--screenshot "$frame:$file"); done < <(grep 'expect picture' "$work/french.input")
  grep -v 'expect picture' "$work/french.input" > "$work/plain.input"
  "$player" --headless --game "$work/rebaseline" --seed 1 --frames "$last_frame" --input "$work/plain.input" \
    --language fr "${shots[@]}" > /dev/null
  echo "French golden pictures written: ${#shots[@]} options"
  exit 0
fi
cp -r "$demo" "$work/fr"
"$player" --headless --game "$work/fr" --seed 1 --frames "$last_frame" --input "$work/french.input" --language fr \
  > "$work/fr.out" 2> "$work/fr.err"
status=$?
check "the play-through in French passes every check" test $status -eq 0
[ $status -eq 0 ] || cat "$work/fr.err"
check "the run says it played the French translation" grep -qx "language: fr (Français)" "$work/fr.out"

# The save at the crystal (the input's first part) in each language: the same bytes.
save_frame=3860
awk -v last=$save_frame '/^#/ || !NF { next } $1 < last && $2 != "expect" { print }' "$input" > "$work/to_save.input"
for language in fr original; do
  cp -r "$demo" "$work/save_$language"
  "$player" --headless --game "$work/save_$language" --seed 1 --frames $save_frame --input "$work/to_save.input" \
    --language $language > /dev/null 2>&1
  check "the run in $language to the crystal ends well" test $? -eq 0
done
check "the save made in French is the original's, byte for byte" cmp "$work/save_fr/Save01.lsd" "$work/save_original/Save01.lsd"

# Each save loads in the other language: the title's Load Game, slot 1, the party by the crystal.
cat > "$work/load.input" <<END
183 down Down
185 up Down
193 down Decision
195 up Decision
243 down Decision
245 up Decision
372 expect scene field
372 expect hero 1 17 7
372 expect switch 2 on
372 expect gold 20
372 expect item 1 3
END
load_in() {  # load_in LANGUAGE SAVE
  rm -rf "$work/load" && cp -r "$demo" "$work/load" && cp "$2" "$work/load/Save01.lsd"
  "$player" --headless --game "$work/load" --seed 1 --frames 373 --input "$work/load.input" --language "$1" \
    > /dev/null 2> "$work/load.err"
}
load_in original "$work/fr/Save01.lsd"
check "the French play-through's save loads in the original" test $? -eq 0
load_in fr "$work/save_original/Save01.lsd"
check "the original's save loads in French" test $? -eq 0

echo "$passes passed, $failures failed"
test "$failures" -eq 0
