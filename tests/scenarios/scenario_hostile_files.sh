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
# wide_list SOURCE TARGET CHUNK COUNT [X Y | name:BYTES]: the data file SOURCE with its top-level
# list chunk CHUNK replaced by COUNT records that hold only their id (and, given X and Y, the
# position fields 2 and 3 of a map event, as 32-bit values; given name:BYTES, a name, field 1, of
# that many letters).
wide_list() {
  python3 - "$@" <<'PY'
import sys
source, target, chunk, count = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
name_bytes = int(sys.argv[5][5:]) if sys.argv[5:] and sys.argv[5].startswith("name:") else 0
position = [] if name_bytes else [int(v) & 0xFFFFFFFF for v in sys.argv[5:7]]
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
if name_bytes:
    fields = encode(1) + encode(name_bytes) + b"n" * name_bytes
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

# The data tool checks a file as the player reads it, within the player's budgets and its memory:
# a database of 11 MB (100,000 actors with names of 100 letters) costs the tool no more than it
# costs the player, where its JSON cost ten times that.
game=$work/game-named
cp -r "$demo" "$game"
wide_list "$demo/TORVEL_RT.ldb" "$game/TORVEL_RT.ldb" 11 100000 name:100
bounded "$player" --headless --game "$game" --frames 30
check "100,000 named actors: the game starts (status $status)" test "$status" -eq 0
player_mb=$peak_mb
bounded "$tool" check "$game/TORVEL_RT.ldb"
check "the data tool checks the database of 11 MB (status $status)" test "$status" -eq 0
check "the data tool's check of 11 MB costs no more than the player's start ($peak_mb MB, the player $player_mb MB)" \
  test "$peak_mb" -lt "$player_mb"
# Memory the database's records cannot have is "Insufficient memory." with the file and the cause:
# the game runs with the least address space (of a few) that the demo plays in. The sanitizer
# build reserves terabytes of address space up front: there the row is left out.
if ! $sanitized; then
  for space_kb in 60000 80000 100000 150000; do
    (ulimit -v $space_kb && exec "$player" --headless --game "$demo" --frames 30) > /dev/null 2>&1 && break
  done
  (ulimit -v $space_kb && exec "$player" --headless --game "$game" --frames 30) > /dev/null 2> "$work/err.txt"
  check "100,000 named actors in $space_kb KB of address space: Insufficient memory, naming the database" \
    mentions "Insufficient memory. The file \"$game/TORVEL_RT.ldb\" ($(stat -c %s "$game/TORVEL_RT.ldb") bytes) could not be read: the system gave no more memory for its records."
fi
rm -rf "$game"

# A game's TORVEL_RT.ini that cannot be read is named with the cause, not taken for a missing
# runtime package (the demo's says that it needs none).
lacks() { ! mentions "$1"; }
game=$work/game-ini
cp -r "$demo" "$game"
for kind in folder oversized; do
  rm -rf "$game/TORVEL_RT.ini"
  case $kind in
    folder) mkdir "$game/TORVEL_RT.ini"; cause="not a regular file" ;;
    oversized) head -c $((2 << 20)) /dev/zero | tr '\0' ';' > "$game/TORVEL_RT.ini"; cause="it is larger than 1 MiB" ;;
  esac
  bounded "$player" --headless --game "$game" --frames 30
  check "a TORVEL_RT.ini that is $kind ends the run with status 1 (status $status)" test "$status" -eq 1
  check "a TORVEL_RT.ini that is $kind is named with its cause" \
    mentions "Cannot read the game's TORVEL_RT.ini: The game's TORVEL_RT.ini (\"$game/TORVEL_RT.ini\") cannot be read: $cause."
  check "a TORVEL_RT.ini that is $kind is not reported as a missing runtime package" lacks "Runtime package missing"
done
rm -rf "$game"

# A setting that cannot be stored is never lost without a word: the settings file oversized, no
# file, or in a place that cannot be written is named with the cause. (--window is a choice the
# next start remembers.)
mkdir "$work/settings-folder" && touch "$work/not-a-folder"
head -c $((2 << 20)) /dev/zero | tr '\0' ';' > "$work/oversized.ini"
while IFS='|' read -r settings cause; do
  TORVEL_SETTINGS=$settings bounded "$player" --headless --window --game "$demo" --frames 10
  check "settings in $settings: the game runs (status $status)" test "$status" -eq 0
  check "settings in $settings: the lost setting is named with the cause" \
    mentions "the setting ScreenMode was not saved in \"$settings\": $cause"
done <<TABLE
$work/oversized.ini|it is larger than the 1 MiB a settings file may hold.
$work/settings-folder|not a regular file.
$work/not-a-folder/settings.ini|it cannot be written (Not a directory).
TABLE

# Game text and file names reach the terminal with their control codes escaped: a game folder
# whose name would retitle and clear the terminal is listed on the shelf and named in messages
# as text.
evil=$'Evil\e]0;owned\a\e[2J'
mkdir "$work/evil-games"
cp -r "$demo" "$work/evil-games/$evil"
rm "$work/evil-games/$evil/TORVEL_RT.lmt"
"$player" --headless --games "$work/evil-games" --frames 30 > "$work/out.txt" 2> "$work/err.txt"
"$player" --headless --game "$work/evil-games/$evil" --frames 30 >> "$work/out.txt" 2>> "$work/err.txt"
check "no control code reaches the terminal raw" test "$(cat "$work/out.txt" "$work/err.txt" | tr -d '\n\t' | LC_ALL=C grep -c '[[:cntrl:]]')" -eq 0
check "the shelf lists the game with its name escaped" grep -qF 'Evil\x1b]0;owned\x07\x1b[2J' "$work/out.txt"
check "the message names the folder with its name escaped" mentions 'Evil\x1b]0;owned\x07\x1b[2J" holds no game'
rm -rf "$work/evil-games"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
