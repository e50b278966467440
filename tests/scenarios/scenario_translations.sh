#!/usr/bin/env bash
# A translator's tool and hostile translations, on copies of the demo: translation new writes a
# PO template of every text; after the author changes one message, translation update keeps every
# translation and marks just that entry fuzzy; translation check finds a line that does not fit,
# a control code left out and an untranslated entry, each with its file and line, and exits with
# status 1, as it does for a letter the player's fonts lack; the settings scene's Language row is
# the game's from its next start; the player refuses a PO file that is huge, malformed or in
# another charset with a message that names the file, and names the translations a game has when
# --language names none.
#   scenario_translations.sh PLAYER DEMO_GAME DATA_TOOL
set -u
player=$1
demo=$(cd "$2" && pwd)
tool=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/scratch_and_checks.sh"
not_grep() { ! grep -q "$@"; }
not() { ! "$@"; }
same_pixels() {  # two pictures, pixel for pixel
  python3 -c 'import sys; sys.path.insert(0, sys.argv[3]); import pngdiff; sys.exit(pngdiff.decode(sys.argv[1]) != pngdiff.decode(sys.argv[2]))' "$1" "$2" "$here"
}
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share

# --- new: a template of every text, in a stable order --------------------------------------
game=$work/game
cp -r "$demo" "$game" && rm -rf "$game/Language"
"$tool" translation new "$game" xx > /dev/null
check "translation new ends well" test $? -eq 0
check "it writes the description and one PO file for the database, each map and the common events" \
  test "$(cd "$game/Language/xx" && ls | tr '\n' ' ')" = "Map0001.po Map0002.po Map0003.po common.po database.po language.ini "
cp -r "$game/Language/xx" "$work/first"
rm -rf "$game/Language/xx"
"$tool" translation new "$game" xx > /dev/null
check "a second run writes the same files" diff -r "$work/first" "$game/Language/xx"
"$tool" translation new "$game" xx > /dev/null 2> "$work/err.txt"
check "new refuses a translation that exists" test $? -ne 0
check "and says to update it" grep -q "translation update merges it" "$work/err.txt"
"$tool" translation check "$game" xx > "$work/check.txt"
check "check of an empty translation ends with status 0 (nothing is too long)" test $? -eq 0
check "it counts every text untranslated" grep -q "138 texts, 138 untranslated" "$work/check.txt"
# Played, every untranslated text shows the original.
"$player" --headless --game "$game" --language xx --frames 180 --screenshot 180:"$work/xx.png" > /dev/null
check "an untranslated game plays" test $? -eq 0
check "its title shows the original words" python3 "$here/pngdiff.py" "$work/xx.png" "$root/tests/golden/title/title.png"

# --- update after the author changed one message --------------------------------------------
cp -r "$demo/Language/fr" "$game/Language/fr"
"$tool" dump "$game/Map0002.lmu" > "$work/map2.json"
python3 - "$work/map2.json" <<'PY'
import json, sys
path = sys.argv[1]
data = json.load(open(path))
def walk(node):
    if isinstance(node, dict):
        if node.get("text") == "The Warden sleeps below. Go, and":
            node["text"] = "The Warden sleeps in the cave. Go, and"
            return 1
        return sum(walk(v) for v in node.values())
    if isinstance(node, list):
        return sum(walk(v) for v in node)
    return 0
assert walk(data) == 1
json.dump(data, open(path, "w"))
PY
"$tool" build "$work/map2.json" -o "$game/Map0002.lmu"
"$tool" translation update "$game" fr > "$work/update.txt"
check "translation update ends well" test $? -eq 0
check "it reports the one changed message" grep -qx "Map0002.po: 2 texts, 0 new, 1 changed (marked fuzzy), 0 dropped" "$work/update.txt"
check "and nothing changed elsewhere" test "$(grep -c ' 0 changed (marked fuzzy), 0 dropped' "$work/update.txt")" -eq 4
check "just that entry is fuzzy" test "$(cat "$game"/Language/fr/*.po | grep -c '^#, fuzzy')" -eq 1
check "the fuzzy entry is the spirit's message" \
  grep -A2 '^#, fuzzy' "$game/Language/fr/Map0002.po" | grep -q 'msgctxt "Map0002 event 3 page 1 line 10"'
check "it keeps the original it was translated from" grep -q '^#| "The Warden sleeps below. Go, and\\n"' "$game/Language/fr/Map0002.po"
check "it keeps the translation" grep -q "Le Gardien dort en dessous" "$game/Language/fr/Map0002.po"
check "every other translation is kept" diff <(grep -v '^#' "$demo/Language/fr/Map0001.po") <(grep -v '^#' "$game/Language/fr/Map0001.po")
"$tool" translation check "$game" fr > "$work/check.txt"
check "check lists the fuzzy entry with its line" \
  grep -qE '^Language/fr/Map0002.po:[0-9]+: fuzzy: Map0002 event 3 page 1 line 10$' "$work/check.txt"

# --- check: a line too long, a control code left out, an entry untranslated -----------------
# The long line has 58 letters of code page 1252, 6 pixels each: 348 pixels, where a window
# without a face shows 304.
cp -r "$demo" "$work/checked"
po=$work/checked/Language/fr/Map0001.po
python3 - "$po" <<'PY'
import sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
for old, new in (
    ('msgstr "Le coffre est vide."', 'msgstr "Le coffre est vide, complètement vide, désespérément vide."'),
    ('msgstr "Qui est le Gardien ?"', 'msgstr ""'),
    ('"\\\\N[1], le cristal de la grotte de l\'île\\n"', '"Le cristal de la grotte de l\'île\\n"'),
):
    assert old in text, old
    text = text.replace(old, new)
open(path, "w", encoding="utf-8").write(text)
PY
"$tool" translation check "$work/checked" fr > "$work/check.txt"
check "check ends with status 1 when a line does not fit" test $? -eq 1
line_of() { grep -n "msgctxt \"$1\"" "$po" | cut -d: -f1; }
check "the line too long, with its file and line" grep -qx \
  "Language/fr/Map0001.po:$(line_of 'Map0001 event 6 page 2 line 1'): does not fit: line 1 is 348 pixels wide; the window shows 304: Map0001 event 6 page 2 line 1" \
  "$work/check.txt"
check "the control code left out" grep -qx \
  "Language/fr/Map0001.po:$(line_of 'Map0001 event 4 page 1 line 2'): control codes differ (missing \\\\N\[1\]): Map0001 event 4 page 1 line 2" \
  "$work/check.txt"
check "the untranslated entry" grep -qx \
  "Language/fr/Map0001.po:$(line_of 'Map0001 event 4 page 1 line 11'): untranslated: Map0001 event 4 page 1 line 11" \
  "$work/check.txt"
check "the count of each" grep -q "1 untranslated, 0 fuzzy, 1 with other control codes, 1 lines that do not fit" "$work/check.txt"

# A letter that the player's fonts lack: fonts named in the settings (here a Latin-1 font for
# both game fonts, without the "œ" of code page 1252) are those check measures with.
sed -i 's/msgstr "Le coffre est vide, complètement vide, désespérément vide."/msgstr "Le cœur du coffre est vide."/' "$po"
latin1_font=/usr/share/fonts/X11/misc/shnm6x12a.pcf.gz
TORVEL_FONT_GOTHIC=$latin1_font TORVEL_FONT_HALFWIDTH=$latin1_font "$tool" translation check "$work/checked" fr > "$work/check.txt"
check "check ends with status 1 for a letter the fonts lack" test $? -eq 1
check "it names the letter, the file and the line" grep -qx \
  "Language/fr/Map0001.po:$(line_of 'Map0001 event 6 page 2 line 1'): the player's fonts have no letter for \"œ\": Map0001 event 6 page 2 line 1" \
  "$work/check.txt"

# --- the settings scene's Language row: the choice is the game's from its next start --------
cat > "$work/choose.input" <<END
185 tap F1
195 down Up
197 up Up
201 down Up
203 up Up
207 down Up
209 up Up
213 down Right
215 up Right
220 tap Escape
END
"$player" --headless --game "$demo" --seed 1 --frames 230 --input "$work/choose.input" > "$work/out.txt"
check "the run with the settings scene ends well" test $? -eq 0
check "the game goes on in its own language" not_grep "language:" "$work/out.txt"
check "the choice is stored for the game" grep -qE '^Language_[0-9a-f]{16}=fr$' "$TORVEL_SETTINGS"
"$player" --headless --game "$demo" --frames 5 > "$work/out.txt"
check "the next start plays it" grep -qx "language: fr (Français)" "$work/out.txt"
"$player" --headless --game "$demo" --frames 5 --language original > "$work/out.txt"
check "--language original plays the game's own" not_grep "language:" "$work/out.txt"
rm -f "$TORVEL_SETTINGS"

# --- a zipped game plays its translation from the archive -----------------------------------
python3 "$here/zip_game.py" "$demo" "$work/demo.zip"
"$player" --headless --game "$work/demo.zip" --language fr --frames 180 --screenshot 180:"$work/zip_fr.png" > /dev/null
check "the zipped demo plays in French" test $? -eq 0
"$player" --headless --game "$demo" --language fr --frames 180 --screenshot 180:"$work/folder_fr.png" > /dev/null
check "... as the folder does, title picture included" same_pixels "$work/zip_fr.png" "$work/folder_fr.png"
check "... which is the French one, not the original's" not same_pixels "$work/zip_fr.png" "$root/tests/golden/title/title.png"

# --- hostile PO files: refused with a message naming the file -------------------------------
hostile() {  # hostile FILE: plays a copy of the demo in French with FILE as Language/fr/Map0002.po
  rm -rf "$work/hostile" && cp -r "$demo" "$work/hostile"
  mv "$1" "$work/hostile/Language/fr/Map0002.po"
  bounded "$player" --headless --game "$work/hostile" --language fr --frames 5
}
head -c 17000000 /dev/zero | tr '\0' '#' > "$work/huge.po"
hostile "$work/huge.po"
check "a huge PO file stops the start (status $status)" test "$status" -eq 1
check "its message names the file and why" mentions "Language/fr/Map0002.po: larger than 16 MiB"
check "a huge PO file is not read into memory (peak ${peak_mb} MB)" test "$peak_mb" -lt 200
printf 'msgid "a"\nmsgstr "b\n' > "$work/malformed.po"
hostile "$work/malformed.po"
check "a malformed PO file stops the start (status $status)" test "$status" -eq 1
check "its message names the file and the line" mentions "Language/fr/Map0002.po:3: end-of-line within string"
printf 'msgid ""\nmsgstr "Content-Type: text/plain; charset=ISO-8859-1\\n"\n\nmsgid "caf\xe9"\nmsgstr "x"\n' > "$work/latin1.po"
hostile "$work/latin1.po"
check "a PO file in another charset stops the start (status $status)" test "$status" -eq 1
check "its message names the file and the charset" \
  mentions "Language/fr/Map0002.po: charset ISO-8859-1: translations are read in UTF-8 only"
# A translation folder that is a link out of the game is no translation of it.
rm -rf "$work/hostile" && cp -r "$demo" "$work/hostile" && mv "$work/hostile/Language/fr" "$work/outside"
ln -s "$work/outside" "$work/hostile/Language/fr"
bounded "$player" --headless --game "$work/hostile" --language fr --frames 5
check "a translation linked from outside the game is refused (status $status)" test "$status" -eq 1
check "... as no translation of the game" mentions 'The game has no translation "fr"'
bounded "$player" --headless --game "$demo" --language de --frames 5
check "--language naming no translation stops the start" test "$status" -eq 1
check "and names those the game has" mentions 'The game has no translation "de"'
check "... fr" mentions "it has: fr."

echo "$passes passed, $failures failed"
test "$failures" -eq 0
