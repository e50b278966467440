#!/usr/bin/env bash
# A movie played by an event, headless: the field game of the tests with one auto-start event
# that plays Movie/Intro (tests/fixtures/movie/good.avi: ten pictures of 100 ms, the frame number
# in red) at (96, 72), scaled to 128x96, then turns switch 1 on so that it plays once. New game is
# chosen at frame 30; the field fades in and the movie's first picture shows at frame 133. At 60
# frames a second each movie picture stays 6 frames; the movie lasts as long as its sound
# (1020 ms, 62 frames), then the field is back at frame 195. A golden picture at frame 163 shows
# picture 5 over the field. A movie that is no movie, or none at all, ends the run with the
# game's error; a cut one plays what it has.
set -u
player=$1
tool=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
golden=$root/tests/golden/movie
source "$(dirname "$0")/scratch_and_checks.sh"

# The game: the field fixture, the demo's pictures, the movie and the event that plays it.
fixture=$root/tests/fixtures/field_game
game=$work/game
mkdir -p "$game/Movie"
python3 - "$fixture" "$work" <<'PY'
import json, sys
fixture, work = sys.argv[1:3]
unit = json.load(open(fixture + "/Map0001.lmu.json"))
unit["Map"]["Events"].append({"Id": 99, "Name": "Film", "X": 0, "Y": 0, "Pages": [
    {"Id": 1, "Trigger": 3, "Script": [
        {"code": 11560, "indent": 0, "text": "Intro", "params": [0, 96, 72, 128, 96]},
        {"code": 10210, "indent": 0, "params": [0, 1, 1, 0]},
        {"code": 0, "indent": 0}]},
    {"Id": 2, "Condition": {"Flags": 1, "SwitchA": 1}, "Trigger": 0}]})
json.dump(unit, open(work + "/Map0001.lmu.json", "w"))
PY
for name in TORVEL_RT.ldb TORVEL_RT.lmt Map0002.lmu; do
  "$tool" build "$fixture/$name.json" -o "$game/$name" > /dev/null
done
"$tool" build "$work/Map0001.lmu.json" -o "$game/Map0001.lmu" > /dev/null
cp -r "$root/assets/demo/ChipSet" "$root/assets/demo/CharSet" "$game/"
printf '[TORVEL_RT]\nFullPackageFlag=1\n' > "$game/TORVEL_RT.ini"
cp "$root/tests/fixtures/movie/good.avi" "$game/Movie/intro.AVI"
printf '30 tap Decision\n' > "$work/newgame.txt"

run() {  # run GAME FRAMES PREFIX SHOT... -> exit status in $status, messages in $work/err.txt
  local dir=$1 frames=$2 prefix=$3; shift 3
  local shots=()
  for f in "$@"; do shots+=(--screenshot "$f:$work/$prefix$f.png"); done
  timeout 120 "$player" --headless --game "$dir" --seed 1 --frames "$frames" --input "$work/newgame.txt" \
    --audio-out "$work/$prefix.wav" "${shots[@]}" STJMBPCW HideTitle > /dev/null 2> "$work/err.txt"
  status=$?
}
# The movie's frame number at the centre of its rectangle (25 red per frame), or "field".
shown() {
  python3 - "$1" "$here" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import pngdiff
rows = pngdiff.decode(sys.argv[1])[2]
r, g, b = rows[72 + 48][(96 + 64) * 3:(96 + 64) * 3 + 3]
# The field's grass is green above all; the movie's centre is about 130 green, 115 blue.
print("field" if g > 140 and b < 100 else round(r / 25))
PY
}
same_pixels() {
  python3 -c 'import sys; sys.path.insert(0, sys.argv[3]); import pngdiff; sys.exit(pngdiff.decode(sys.argv[1]) != pngdiff.decode(sys.argv[2]))' "$1" "$2" "$here"
}

run "$game" 200 a 132 133 138 139 163 194 195
check "movie run exits 0 (status $status)" test "$status" -eq 0
for expected in 132:field 133:0 138:0 139:1 163:5 194:9 195:field; do
  frame=${expected%%:*} want=${expected#*:}
  got=$(shown "$work/a$frame.png")
  check "frame $frame shows $want (got $got)" test "$got" = "$want"
done
check "movie over the field at frame 163" python3 "$here/pngdiff.py" "$work/a163.png" "$golden/movie_middle.png"

# The same run again shows the same pictures at the same frames.
run "$game" 170 b 139 163
check "second run exits 0" test "$status" -eq 0
check "second run: frame 139 the same" same_pixels "$work/a139.png" "$work/b139.png"
check "second run: frame 163 the same" same_pixels "$work/a163.png" "$work/b163.png"

# The same game played from its zip archive: the movie is read from the archive, the same pictures.
python3 "$here/make_game_archive.py" at-root "$game" "$work/game.zip"
run "$work/game.zip" 170 z 139 163
check "from the archive: the run exits 0 (status $status)" test "$status" -eq 0
check "from the archive: frame 139 the same" same_pixels "$work/a139.png" "$work/z139.png"
check "from the archive: frame 163 the same" same_pixels "$work/a163.png" "$work/z163.png"

# FIXME: check the movie's sound in a.wav (frames 133 to 195 loud with a 440 Hz tone, silent
# before) once the main window hands the audio front's mixer to the display.

# Movies that cannot play: the game's error, never a crash or a hang.
for case in "garbage.avi|(VFW_E_INVALID_FILE_FORMAT)|Intro.avi\": Damaged movie headers." \
            "missing|(Unspecified error)|The movie was not found in the game folder"; do
  IFS='|' read -r file code detail <<< "$case"
  variant=$work/$file
  cp -r "$game" "$variant"
  rm "$variant/Movie/intro.AVI"
  [ "$file" = missing ] || cp "$root/tests/fixtures/movie/$file" "$variant/Movie/Intro.avi"
  run "$variant" 200 e
  check "$file: the run ends with status 1 (status $status)" test "$status" -eq 1
  check "$file: the message is the game's" grep -qF "DirectShow Error" "$work/err.txt"
  check "$file: it names $code" grep -qF "$code" "$work/err.txt"
  check "$file: it says which file and why" grep -qF "$detail" "$work/err.txt"
  check "$file: no raw carriage return on the terminal" test "$(tr -dc '\r' < "$work/err.txt" | wc -c)" -eq 0
done

# A cut movie plays the pictures it has and the game goes on.
cut=$work/cut
cp -r "$game" "$cut"
cp "$root/tests/fixtures/movie/truncated.avi" "$cut/Movie/intro.AVI"
run "$cut" 200 c 139 194
check "cut movie: the run exits 0 (status $status)" test "$status" -eq 0
check "cut movie: its second picture shows" test "$(shown "$work/c139.png")" = 1
check "cut movie: ended before the whole one would" test "$(shown "$work/c194.png")" = field

echo "$passes passed, $failures failed"
test "$failures" -eq 0
