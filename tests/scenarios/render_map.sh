#!/usr/bin/env bash
# torvel-data render-map on a fixture game built from JSON: the picture is the map's size times
# 16 and matches its golden picture at two animation frames; damaged maps and missing pictures
# give messages, not crashes.
set -u
tool=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0
check() {
  local name=$1; shift
  if "$@"; then passes=$((passes + 1)); else echo "FAIL: $name"; failures=$((failures + 1)); fi
}
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"; }

game=$work/game
mkdir -p "$game"
"$tool" build "$root/tests/fixtures/tiles_game/TORVEL_RT.ldb.json" -o "$game/TORVEL_RT.ldb" > /dev/null
"$tool" build "$root/tests/fixtures/tiles_game/Map0001.lmu.json" -o "$game/Map0001.lmu" > /dev/null
cp -r "$root/assets/demo/ChipSet" "$root/assets/demo/CharSet" "$game/"

"$tool" render-map "$game" 1 -o "$work/f0.png" > /dev/null
check "render-map exits 0" test $? -eq 0
check "picture is the map size times 16" test "$(png_size "$work/f0.png")" = "192x144"
check "frame 0 matches golden" python3 "$here/pngdiff.py" "$work/f0.png" "$root/tests/golden/tiles/render_map_frame0.png"
"$tool" render-map "$game" 1 -o "$work/f30.png" --frame 30 > /dev/null
check "frame 30 matches golden" python3 "$here/pngdiff.py" "$work/f30.png" "$root/tests/golden/tiles/render_map_frame30.png"
check "animation changes the picture" bash -c "! cmp -s '$work/f0.png' '$work/f30.png'"

# Tile ids outside every range and layers shorter than the map.
python3 - "$root/tests/fixtures/tiles_game/Map0001.lmu.json" "$work/bad.json" <<'PY'
import json, sys
m = json.load(open(sys.argv[1]))
m["Map"]["LowerLayer"][0:4] = [6000, 3999, 4999, 9999]
m["Map"]["UpperLayer"] = m["Map"]["UpperLayer"][:20]
m["Map"]["LowerLayer"] = m["Map"]["LowerLayer"][:50]
json.dump(m, open(sys.argv[2], "w"))
PY
mkdir -p "$work/bad"
cp -r "$game/." "$work/bad/"
"$tool" build "$work/bad.json" -o "$work/bad/Map0001.lmu" > /dev/null 2>&1
"$tool" render-map "$work/bad" 1 -o "$work/bad.png" > /dev/null 2> "$work/err.txt"
check "damaged layers still draw" test $? -eq 0
check "picture of the damaged map written" test -s "$work/bad.png"

# A tileset picture that is missing, and one of the wrong size (cropped, the rest index 0).
mkdir -p "$work/nopic"
cp "$game/TORVEL_RT.ldb" "$game/Map0001.lmu" "$work/nopic/"
"$tool" render-map "$work/nopic" 1 -o "$work/nopic.png" > /dev/null 2> "$work/err.txt"
check "missing tileset picture exits 1" test $? -eq 1
check "missing tileset picture is reported" test -s "$work/err.txt"
mkdir -p "$work/small/ChipSet"
cp "$game/TORVEL_RT.ldb" "$game/Map0001.lmu" "$work/small/"
cp -r "$game/CharSet" "$work/small/"
convert "$game/ChipSet/World.png" -crop 100x60+0+0 +repage -define png:bit-depth=8 PNG8:"$work/small/ChipSet/World.png"
"$tool" render-map "$work/small" 1 -o "$work/small.png" > /dev/null 2>&1
check "small tileset picture draws" test $? -eq 0

"$tool" render-map "$game" 7 -o "$work/none.png" > /dev/null 2>&1
check "missing map exits 1" test $? -eq 1

# A map too large to draw is refused with a message instead of a huge allocation.
python3 - "$root/tests/fixtures/tiles_game/Map0001.lmu.json" "$work/huge.json" <<'PY'
import json, sys
m = json.load(open(sys.argv[1]))
m["Map"]["Width"] = m["Map"]["Height"] = 600
json.dump(m, open(sys.argv[2], "w"))
PY
mkdir -p "$work/huge"
cp -r "$game/." "$work/huge/"
"$tool" build "$work/huge.json" -o "$work/huge/Map0001.lmu" > /dev/null 2>&1
"$tool" render-map "$work/huge" 1 -o "$work/huge.png" > /dev/null 2> "$work/err.txt"
check "huge map exits 1" test $? -eq 1
check "huge map is reported" grep -q "too large" "$work/err.txt"

echo "$passes passed, $failures failed"
test "$failures" -eq 0
