#!/usr/bin/env bash
# Hostile files around a game, made here at test time: each run must end on its own within
# seconds with a message that names the fault, and its peak memory must stay far below what the
# file claims. The peak is the process's own resource usage (maximum resident set), read by the
# runner below; no run is timed: `timeout` only keeps a hang from stalling the suite, and a run
# that needs it fails.
set -u
player=$1
demo=$2
tool=$3
source "$(dirname "$0")/scratch_and_checks.sh"

# The limit is the peak of a plain run of the demo (a sanitizer build has a larger one) plus
# 100 MB: a file that makes the player allocate what its header claims passes it by gigabytes.
bounded "$player" --headless --game "$demo" --frames 300
check "the plain demo runs (status $status)" test "$status" -eq 0
limit_mb=$((peak_mb + 100))
bounded "$tool" check "$demo/Map0001.lmu"
tool_limit_mb=$((peak_mb + 100))
below_mb() { test "$peak_mb" -lt "$limit_mb"; }
tool_below_mb() { test "$peak_mb" -lt "$tool_limit_mb"; }

# Fonts: a font setting naming nothing readable ends the game with a message that names the
# fonts tried and the package with the default fonts, instead of running without any text.
mkfifo "$work/font.pipe"
head -c 4096 /dev/urandom > "$work/garbage.pcf"
for font in /nonexistent/font.pcf /dev/zero "$work/font.pipe" "$work/garbage.pcf"; do
  TORVEL_FONT_GOTHIC=$font TORVEL_FONT_HALFWIDTH=$font \
    bounded "$player" --headless --game "$demo" --frames 30
  check "font '$font' ends the run with status 1 (status $status)" test "$status" -eq 1
  check "font '$font' is named in the message" mentions "tried $font and $font"
  check "font '$font' message names the font package" mentions "xfonts-shinonome"
  check "font '$font' peak memory is small (${peak_mb} MB)" below_mb
done

# Data files: a database, map tree or map unit that is a pipe, a folder or a huge sparse file is
# refused before a byte is read, by the player and by the data tool.
# hostile_data_file PATH KIND: replaces PATH by a hostile file of that kind.
hostile_data_file() {
  rm -rf "$1"
  case $2 in
    pipe) mkfifo "$1" ;;
    folder) mkdir "$1" ;;
    sparse) truncate -s 3G "$1" ;;
  esac
}
for name in TORVEL_RT.ldb TORVEL_RT.lmt; do
  for kind in pipe folder sparse; do
    game=$work/game-$kind
    rm -rf "$game"
    cp -r "$demo" "$game"
    hostile_data_file "$game/$name" "$kind"
    bounded "$player" --headless --game "$game" --frames 30
    check "$name as a $kind ends the run with status 1 (status $status)" test "$status" -eq 1
    check "$name as a $kind is named in the message" mentions "Cannot open file \"$game/$name\""
    check "$name as a $kind: peak memory is small (${peak_mb} MB)" below_mb
  done
done
for kind in pipe folder sparse; do
  hostile_data_file "$work/Map0001.lmu" "$kind"
  bounded "$tool" check "$work/Map0001.lmu"
  check "the data tool refuses a map unit that is a $kind (status $status)" test "$status" -ne 0 -a "$status" -ne 124
  check "the data tool names the $kind map unit" mentions "Cannot open file"
  check "the data tool's peak memory for a $kind map unit is small (${peak_mb} MB)" tool_below_mb
done
rm -rf "$work"/game-* "$work/Map0001.lmu"

# Pictures whose headers promise far more than the file holds, or more than the player holds at
# once, given as the title picture: refused from the header, before gigabytes are allocated.
python3 - "$work" <<'PY'
import struct, sys, zlib
work = sys.argv[1]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
def png(width, height, colour_type, idat):
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    palette = chunk(b"PLTE", bytes(768)) if colour_type == 3 else b""
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + palette + chunk(b"IDAT", idat) + chunk(b"IEND", b"")
# A 24-bit BMP of 32767 x 32767 on 1 MB of file.
info = struct.pack("<IiiHHIIiiII", 40, 32767, 32767, 1, 24, 0, 0, 0, 0, 0, 0)
open(work + "/huge24.bmp", "wb").write(b"BM" + struct.pack("<IHHI", 0, 0, 0, 54) + info + bytes(1 << 20))
# An RGB PNG of 32767 x 32767 whose data is 3 MB of junk.
open(work + "/huge_rgb.png", "wb").write(png(32767, 32767, 2, bytes(range(256)) * (3 << 12)))
# A valid palette PNG of 16384 x 16384 (256 MiB of pixels) in a few hundred kilobytes.
packer = zlib.compressobj(9)
row = bytes(16385)
idat = b"".join(packer.compress(row) for _ in range(16384)) + packer.flush()
open(work + "/huge_palette.png", "wb").write(png(16384, 16384, 3, idat))
PY
for case in "huge24.bmp|Inavlid image format" "huge_rgb.png|Inavlid image format" \
            "huge_palette.png|Insufficient memory. Picture \"Title/Demo\": 16384 x 16384 pixels need 512 MB, more than the 256 MB"; do
  IFS='|' read -r file message <<< "$case"
  game=$work/game-picture
  rm -rf "$game"
  cp -r "$demo" "$game"
  rm -f "$game"/Title/*
  cp "$work/$file" "$game/Title/Demo.${file##*.}"
  bounded "$player" --headless --game "$game" --frames 300
  check "title picture $file ends the run with status 1 (status $status)" test "$status" -eq 1
  check "title picture $file gives '$message'" mentions "$message"
  check "title picture $file: peak memory is small (${peak_mb} MB)" below_mb
done
# The data tool reads pictures of any depth: the BMP's rows must be in the file before any
# memory is taken for them.
bounded "$tool" picture "$work/huge24.bmp" -o "$work/out.png"
check "the data tool refuses the BMP that promises 3 GB (status $status)" test "$status" -ne 0 -a "$status" -ne 124
check "the data tool's peak memory for that BMP is small (${peak_mb} MB)" tool_below_mb
# It holds pictures of any depth to the player's budget: an RGB PNG of 32767 x 32767 (3 GB of
# pixels in 3 MB of file) is refused from its header.
bounded "$tool" picture "$work/huge_rgb.png" -o "$work/out.png"
check "the data tool refuses the PNG of 3 GB of pixels (status $status)" test "$status" -eq 1
check "the data tool names the PNG and its size" \
  mentions "Picture \"$work/huge_rgb.png\": 32767 x 32767 pixels need 3071 MB, more than the 256 MB"
check "the data tool's peak memory for that PNG is small (${peak_mb} MB)" tool_below_mb
rm -rf "$work/game-picture"
# The shelf reads the title picture of the game it shows under the same budget: that PNG leaves
# the game without a picture on the shelf, with a message naming it, instead of costing gigabytes.
mkdir "$work/shelf-games"
cp -r "$demo" "$work/shelf-games/Big"
rm -f "$work/shelf-games/Big/Title"/*
cp "$work/huge_rgb.png" "$work/shelf-games/Big/Title/Demo.png"
bounded "$player" --headless --games "$work/shelf-games" --frames 30
check "the shelf with a title picture of 3 GB of pixels runs (status $status)" test "$status" -eq 0
check "the shelf names the game whose title picture it leaves out, and why" \
  mentions "the shelf shows no title picture for \"$work/shelf-games/Big/\": Picture \"$work/shelf-games/Big/Title/Demo.png\": 32767 x 32767 pixels need 3071 MB"
check "the shelf's peak memory with that picture is small (${peak_mb} MB)" below_mb
rm -rf "$work/shelf-games"

# Wide tables: records that hold nothing are cheap. A database of 200,000 empty actors (three bytes
# each in the file) and a map of 20,000 events that hold only their id, made here from the demo's
# files: the game starts, reaches its first map and plays on. An empty actor costs well under
# 1.5 KB in all (its record and its run-time state, where the built-in parameter curves are
# shared; before, 2.4 KB). The sanitizer build's allocator pads every allocation, so there the
# rows check only that the game plays.
# wide_list SOURCE TARGET CHUNK COUNT [X Y]: the data file SOURCE with its top-level list chunk
# CHUNK replaced by COUNT records that hold only their id (and, given X and Y, the position
# fields 2 and 3 of a map event, as 32-bit values).
wide_list() {
  python3 - "$@" <<'PY'
import sys
source, target, chunk, count = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
position = [int(v) & 0xFFFFFFFF for v in sys.argv[5:7]]
data = open(source, "rb").read()
def read_int(at):
    value = 0
    while True:
        byte = data[at]; at += 1; value = (value << 7) | (byte & 0x7F)
        if byte < 0x80: return value, at
def encode(value):
    out = [value & 0x7F]; value >>= 7
    while value: out.append(0x80 | (value & 0x7F)); value >>= 7
    return bytes(reversed(out))
length, at = read_int(0)
at += length
out = bytearray(data[:at])
def field(kind, value):
    data = encode(value)
    return encode(kind) + encode(len(data)) + data
fields = field(2, position[0]) + field(3, position[1]) if position else b""
body = encode(count) + b"".join(encode(i) + fields + b"\0" for i in range(1, count + 1))
while at < len(data):
    start = at
    kind, at = read_int(at)
    if kind == 0:
        out += data[start:]; break
    size, at = read_int(at)
    out += encode(kind) + encode(len(body)) + body if kind == chunk else data[start:at + size]
    at += size
open(target, "wb").write(out)
PY
}
printf '300 tap Decision\n' > "$work/new_game.input"
bounded "$player" --headless --game "$demo" --frames 800 --input "$work/new_game.input"
plain_map_mb=$peak_mb
sanitized=false
grep -qa __asan_init "$player" && sanitized=true
for case in "TORVEL_RT.ldb|11|200000|empty actors" "Map0001.lmu|81|20000|events holding only their id"; do
  IFS='|' read -r file chunk count what <<< "$case"
  game=$work/game-wide
  rm -rf "$game"
  cp -r "$demo" "$game"
  wide_list "$demo/$file" "$game/$file" "$chunk" "$count"
  bounded "$player" --headless --game "$game" --frames 800 --input "$work/new_game.input"
  check "$count $what: the game plays its 800 frames (status $status)" test "$status" -eq 0
  added_mb=$((peak_mb - plain_map_mb))
  [ "$chunk" = 11 ] && ! $sanitized && check "$count $what: under 1.5 KB each ($added_mb MB more than the demo)" \
    test $((added_mb * 1024 * 1024)) -lt $((count * 1536))
done
rm -rf "$work/game-wide"

# An event whose map file puts it at the far ends of 32 bits is placed on the map's edge, with a
# message naming the tile, instead of overflowing the sprite's pixel arithmetic.
game=$work/game-far-event
cp -r "$demo" "$game"
wide_list "$demo/Map0001.lmu" "$game/Map0001.lmu" 81 1 2147483647 -2147483648
bounded "$player" --headless --game "$game" --frames 800 --input "$work/new_game.input"
check "an event at 2147483647, -2147483648: the game plays its 800 frames (status $status)" test "$status" -eq 0
check "an event at 2147483647, -2147483648 is placed on the map with a message" \
  mentions "the tile 2147483647, -2147483648 lies outside the map"
check "an event at 2147483647, -2147483648: peak memory is small (${peak_mb} MB)" below_mb
rm -rf "$game"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
