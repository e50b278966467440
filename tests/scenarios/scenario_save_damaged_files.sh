#!/usr/bin/env bash
# Damaged files and saves without a game, on the small game of tests/fixtures/save_game: the
# player's message names the file (a save by its slot) and says it is damaged; a save over a
# damaged slot keeps the old file. A save that cannot
# be loaded takes the player back to the title; a damaged database, map tree or map unit ends
# the game with its message.
set -u
player=$1
demo=$2
tool=$3
source "$(dirname "$0")/save_game_setup.sh"
told() { grep -qF -- "$1" "$work/err.txt" || { echo "stderr was:"; cat "$work/err.txt"; false; }; }
run() { "$player" --headless --game "$game" --seed 1 "$@" 2> "$work/err.txt"; }

# A save of a game just begun.
printf '230 tap Decision\n' > "$work/new.txt"
run --frames 350 --input "$work/new.txt" --save-on-exit "$work/good.lsd"
check "a game to save" test -s "$work/good.lsd"

# Continue, load slot 1: the load fails and the title is back.
cat > "$work/load.txt" <<'IN'
200 down Down
202 up Down
230 tap Decision
300 tap Decision
420 expect scene title
IN
load_slot_one() { cp "$1" "$game/Save01.lsd"; run --frames 430 --input "$work/load.txt"; }

head -c -3 "$work/good.lsd" > "$work/cut.lsd"
load_slot_one "$work/cut.lsd"
check "a save cut short: back to the title" test $? -eq 0
check "a save cut short: the message names the slot" told 'The save in slot 1 (Save01.lsd) is damaged: Stream read error at byte '

python3 - "$work/good.lsd" "$work/nohero.lsd" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
def ber(pos):
    value = 0
    while True:
        byte = data[pos]; pos += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, pos
out = bytearray(data[:12])  # the signature
pos = 12
while pos < len(data):
    start = pos
    chunk, pos = ber(pos)
    length, pos = ber(pos)
    pos += length
    if chunk != 104:  # the hero
        out += data[start:pos]
open(sys.argv[2], "wb").write(out)
PY
load_slot_one "$work/nohero.lsd"
check "a save without the hero: back to the title" test $? -eq 0
check "a save without the hero: no game in it" told 'The save in slot 1 (Save01.lsd) is damaged: it holds no game.'
# A save naming a window skin the game does not have, and one holding more switches than a game
# may: refused with the slot named, and back to the title; the count's fault is named by its
# field, not by a byte that holds nothing.
edited_save() {  # edited_save OUT PYTHON_STATEMENT (on `save`, the JSON of the good save)
  "$tool" dump "$work/good.lsd" > "$work/edit.json"
  python3 -c "import json, sys; save = json.load(open(sys.argv[1])); $2; json.dump(save, open(sys.argv[1], 'w'))" \
    "$work/edit.json"
  "$tool" build "$work/edit.json" -o "$1" 2> /dev/null
}
edited_save "$work/noskin.lsd" 'save["GameSystem"]["SystemGraphicName"] = "Missing"'
load_slot_one "$work/noskin.lsd"
check "a save naming a missing window skin: back to the title" test $? -eq 0
check "a save naming a missing window skin: the message names the slot" \
  told 'The save in slot 1 (Save01.lsd) cannot be loaded: '
edited_save "$work/manyswitches.lsd" 'save["GameSystem"]["SwitchCount"] = 2000000'
load_slot_one "$work/manyswitches.lsd"
check "a save with too many switches: back to the title" test $? -eq 0
check "a save with too many switches: the message names the count's field" \
  told 'The save in slot 1 (Save01.lsd) is damaged: Switch count 2000000 is outside 0 to 1000000 at byte '
check "... as GameSystem.SwitchCount" told ' in GameSystem.SwitchCount.'
check "... and no byte 0" bash -c '! grep -qF " at byte 0 " "$1"' _ "$work/err.txt"
rm -f "$game/Save01.lsd"

# A slot holding a file that is no save: the menu's save over it keeps the old file beside the
# new save and says where.
printf 'not a save' > "$game/Save01.lsd"
run --frames 540 --input "$here/save_game_menu_save.input"
check "a save over a damaged slot: the run ends well" test $? -eq 0
check "a save over a damaged slot: the old file is kept" cmp -s "$game/Save01.lsd.damaged" <(printf 'not a save')
check "a save over a damaged slot: the new save is whole" "$tool" check "$game/Save01.lsd"
check "a save over a damaged slot: the player is told" told 'The save in slot 1 (Save01.lsd) could not be read; it is kept as "'
rm -f "$game/Save01.lsd" "$game/Save01.lsd.damaged"

# Damaged game files end the game with a message naming them.
damage() {  # damage FILE MESSAGE: the file cut short, a new game started
  cp "$game/$1" "$work/kept"
  head -c -3 "$work/kept" > "$game/$1"
  run --frames 400 --input "$work/new.txt"
  check "damaged $1 ends the game" test $? -ne 0
  check "damaged $1 is named" told "$2"
  cp "$work/kept" "$game/$1"
}
damage TORVEL_RT.ldb 'The database "TORVEL_RT.ldb" is damaged: Stream read error at byte '
damage TORVEL_RT.lmt 'The map tree "TORVEL_RT.lmt" is damaged: Stream read error at byte '
damage Map0001.lmu 'The map file "Map0001.lmu" is damaged: Stream read error at byte '

echo "$passes passed, $failures failed"
test "$failures" -eq 0
