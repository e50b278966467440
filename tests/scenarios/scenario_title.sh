#!/usr/bin/env bash
# The logo and the title on the demo game, headless: golden pictures at fixed frames; new game
# leaves the title after its fade and waits, then the field fades in; shut down ends the run with status 0; F12 returns to the title, black for as
# long as the key is held; a battle test checks its arguments.
# Frames: 20 after the reset, the logo 110 (10 + fade 10 + 20 + 60 + fade 10), the title's
# fade-in 34, its window opens in 8.
set -u
player=$1
demo=$2
tool=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
golden=$root/tests/golden/title
source "$(dirname "$0")/scratch_and_checks.sh"
same() { python3 "$here/pngdiff.py" "$1" "$golden/$2"; }
black() {  # every pixel of the picture is black
  python3 -c 'import sys; sys.path.insert(0, sys.argv[2]); import pngdiff; rows = pngdiff.decode(sys.argv[1])[2]; sys.exit(any(any(r) for r in rows))' "$1" "$here"
}
not_black() { ! black "$1"; }
same_pixels() {  # two pictures of the run (never rebaselined)
  python3 -c 'import sys; sys.path.insert(0, sys.argv[3]); import pngdiff; sys.exit(pngdiff.decode(sys.argv[1]) != pngdiff.decode(sys.argv[2]))' "$1" "$2" "$here"
}
differ() { ! same_pixels "$1" "$2"; }
run() { "$player" --headless --game "$demo" --seed 1 "$@"; }
shots() { local prefix=$1; shift; for f in "$@"; do printf -- '--screenshot %s:%s/%s%s.png ' "$f" "$work" "$prefix" "$f"; done; }

# Logo, then the title picture with its window opening and open.
run --frames 180 $(shots a 60 167 180)
check "plain run exits 0" test $? -eq 0
check "logo at frame 60" same "$work/a60.png" logo.png
check "window opening at frame 167" same "$work/a167.png" title_opening.png
check "title with its window at frame 180" same "$work/a180.png" title.png

# New game: five frames of fade (the last one black), then 64 black frames; then the field fades
# in (34 frames) with the hero on the start position.
printf '230 tap Decision\n' > "$work/newgame.txt"
run --frames 340 --input "$work/newgame.txt" $(shots n 233 235 298 304 340)
check "new game run exits 0" test $? -eq 0
check "title still fading at frame 233" not_black "$work/n233.png"
check "black from frame 235" black "$work/n235.png"
check "black until frame 298" black "$work/n298.png"
check "field fading in at frame 304" not_black "$work/n304.png"
check "field with the hero at frame 340" same "$work/n340.png" field_start.png

# Shut down: the run ends by itself, with status 0, long before its last frame. (The cursor
# moves on held keys: a tap within one frame is a press but no repeat.)
printf '200 down Down\n202 up Down\n206 down Down\n208 up Down\n210 tap Decision\n' > "$work/quit.txt"
run --frames 1000 --input "$work/quit.txt" $(shots q 215 900)
check "shut down exits 0" test $? -eq 0
check "shut down ran its fade-out" test -s "$work/q215.png"
check "shut down ended the run" test ! -e "$work/q900.png"

# F12 held from frame 200 to 280: black meanwhile and 20 frames after, then the title afresh.
printf '200 down F12\n280 up F12\n' > "$work/f12.txt"
run --frames 340 --input "$work/f12.txt" $(shots r 201 279 299 340)
check "F12 run exits 0" test $? -eq 0
check "black at once after F12" black "$work/r201.png"
check "black while F12 is held" black "$work/r279.png"
check "black for 20 frames after the release" black "$work/r299.png"
check "title again, without the logo" same "$work/r340.png" title.png

# Tab held from the first frame: four logic frames per shown frame once the reset's 20 frames are
# over, so the logo is at full brightness by frame 30 (at normal speed it is still fading in).
printf '1 down Tab\n' > "$work/tab.txt"
run --frames 30 --input "$work/tab.txt" $(shots t 30)
check "Tab runs the logo four times as fast" same "$work/t30.png" logo.png
run --frames 30 $(shots p 30)
check "without Tab the logo is still fading in at frame 30" differ "$work/p30.png" "$work/t30.png"

# F8: the board as a new PNG file in the picture folder, its path on standard output.
mkdir -p "$work/home"
printf '190 tap F8\n' > "$work/f8.txt"
HOME=$work/home XDG_PICTURES_DIR= XDG_CONFIG_HOME=$work/home/.config \
  run --frames 200 --input "$work/f8.txt" $(shots s 189) > "$work/f8out.txt"
shot=$(head -n 1 "$work/f8out.txt")
check "F8 prints a path in the picture folder" test "${shot#"$work"/home/Pictures/Torvel/torvel-}" != "$shot"
check "F8 writes the picture shown" same_pixels "$shot" "$work/s189.png"

# A database naming a title picture or a system graphic that is missing ends with the loader's
# message naming the file; missing title music only leaves the title silent.
for field in TitlePicture SystemGraphic TitleMusic; do
  rm -rf "$work/bad"
  cp -r "$demo" "$work/bad"
  python3 - "$root/assets/demo/TORVEL_RT.ldb.json" "$work/bad.json" "$field" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
d["LcfSystem"][sys.argv[3]] = {"Name": "Missing"} if sys.argv[3] == "TitleMusic" else "Missing"
json.dump(d, open(sys.argv[2], "w"))
PY
  "$tool" build "$work/bad.json" -o "$work/bad/TORVEL_RT.ldb" > /dev/null
  "$player" --headless --frames 100 --game "$work/bad" -- STJMBPCW 2> "$work/err.txt"
  status=$?
  if [ "$field" = TitleMusic ]; then
    check "missing title music plays on without it" test $status -eq 0
  elif [ "$field" = SystemGraphic ]; then
    check "missing system graphic exits 1" test $status -eq 1
    check "missing system graphic is named with its folder" grep -qF '"System/Missing"' "$work/err.txt"
  else
    check "missing $field exits 1" test $status -eq 1
    check "missing $field is named" grep -q "Missing" "$work/err.txt"
  fi
done

# Battle test: valid arguments set the battle up and show it; arguments that are missing, not
# numbers or out of range give the troop message.
"$player" --headless --frames 100 --game "$demo" $(shots b 30) -- BattleTest Normal Window 1 0 0 0
check "battle test set-up exits 0" test $? -eq 0
check "battle test shows the battle" not_black "$work/b30.png"
for args in "BattleTest Normal Window 1 0 0" "BattleTest Normal Window 1 0 x 0" "BattleTest Normal Window 99 0 0 0" \
  "BattleTest Normal Window 1 0 5 0"; do
  # shellcheck disable=SC2086
  "$player" --headless --frames 60 --game "$demo" -- $args 2> "$work/err.txt"
  check "battle test '$args' exits 1" test $? -eq 1
  check "battle test '$args' names the troop" grep -q "monster group that does not exist" "$work/err.txt"
done

echo "$passes passed, $failures failed"
test "$failures" -eq 0
