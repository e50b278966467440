#!/usr/bin/env bash
# Picture names from game data open nothing but regular files inside the game's folders: a
# tileset picture that is missing ends the run with a message naming it, and names such as
# /dev/zero, ../outside or a pipe are refused at once instead of being read (or waited on).
# The map is drawn with the data tool's render-map, which loads the tileset and the event
# sprites through the same resource lookup as the player.
set -u
tool=$3
root=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0
check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passes=$((passes + 1)); else echo "FAIL: $name"; failures=$((failures + 1)); fi
}

# The fixture game: tileset picture "Meadow" (stored as meadow.PNG), sprite sheet "Walker".
fixture=$root/tests/fixtures/resource_safety
game=$work/game
mkdir -p "$game/ChipSet" "$game/CharSet"
"$tool" build "$fixture/TORVEL_RT.ldb.json" -o "$game/TORVEL_RT.ldb" > /dev/null
"$tool" build "$fixture/Map0001.lmu.json" -o "$game/Map0001.lmu" > /dev/null
cp "$root/assets/demo/ChipSet/World.png" "$game/ChipSet/meadow.PNG"
cp "$root/assets/demo/CharSet/People.png" "$game/CharSet/Walker.png"
cp "$root/assets/demo/ChipSet/World.png" "$work/outside.png"
mkfifo "$game/ChipSet/Pipe.png" "$game/CharSet/Pipe.png"

# render GAME -> exit status in $status, messages in $work/err.txt. A refusal is immediate, so
# a run that needs the timeout has read or waited on something it should not have.
render() {
  timeout 20 "$tool" render-map "$1" 1 -o "$work/out.png" > /dev/null 2> "$work/err.txt"
  status=$?
}
# variant NAME JSON_FIELD VALUE: a copy of the game whose database or map names VALUE.
variant() {
  local dir=$work/$1
  rm -rf "$dir"
  cp -r "$game" "$dir"
  python3 - "$fixture" "$dir" "$2" "$3" <<'PY'
import json, subprocess, sys
fixture, out, field, value = sys.argv[1:5]
db = json.load(open(fixture + "/TORVEL_RT.ldb.json"))
mp = json.load(open(fixture + "/Map0001.lmu.json"))
if field == "tileset":
    db["LcfChipSet"][0]["PictureName"] = value
else:
    mp["Map"]["Events"][0]["Pages"][0]["CharSetName"] = value
json.dump(db, open(out + "/db.json", "w"), ensure_ascii=False)
json.dump(mp, open(out + "/map.json", "w"), ensure_ascii=False)
PY
  "$tool" build "$dir/db.json" -o "$dir/TORVEL_RT.ldb" > /dev/null
  "$tool" build "$dir/map.json" -o "$dir/Map0001.lmu" > /dev/null
}

render "$game"
check "the fixture game draws" test "$status" -eq 0

# Tileset pictures: the run ends with status 1 and a message naming the picture.
for case in "Missing|ChipSet/Missing|not found" "/dev/zero|ChipSet//dev/zero|refused" \
            "../outside|ChipSet/../outside|refused" "Pipe|ChipSet/Pipe|not found"; do
  IFS='|' read -r name label why <<< "$case"
  variant tileset tileset "$name"
  render "$work/tileset"
  check "tileset '$name' exits 1 (status $status)" test "$status" -eq 1
  check "tileset '$name' is named in the message" grep -qF "\"$label\" was $why" "$work/err.txt"
done

# Sprite sheets: the sheet is reported by name, the rest of the map still draws.
for case in "Missing|CharSet/Missing|not found" "/dev/zero|CharSet//dev/zero|refused" \
            "../outside|CharSet/../outside|refused" "Pipe|CharSet/Pipe|not found"; do
  IFS='|' read -r name label why <<< "$case"
  variant sprite sprite "$name"
  render "$work/sprite"
  check "sprite sheet '$name' leaves the map drawn (status $status)" test "$status" -eq 0
  check "sprite sheet '$name' is named in the message" grep -qF "\"$label\" was $why" "$work/err.txt"
done

echo "$passes passed, $failures failed"
test "$failures" -eq 0
