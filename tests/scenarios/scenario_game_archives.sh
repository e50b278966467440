#!/usr/bin/env bash
# Games played straight from their zip archive, and hostile archives, made here at test time
# (make_game_archive.py). The zipped demo is played through with demo_playthrough.input, every
# check of it (switches, variables, pictures, music, the save and its load) as from the folder;
# its save goes to the user's data folder and nothing is unpacked beside the archive. Each
# hostile archive ends the run within seconds with a message that names the fault, and its peak
# memory stays far below what the archive claims.
set -u
player=$1
demo=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/scratch_and_checks.sh"
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share

archive() {  # archive KIND: the archive of that kind, made once
  [ -f "$work/$1.zip" ] || python3 "$here/make_game_archive.py" "$1" "$demo" "$work/$1.zip"
  echo "$work/$1.zip"
}

# The play-through from the archive (the game in a folder "Shore/" inside it).
input=$here/demo_playthrough.input
frames=$(grep -v '^#' "$input" | awk 'NF { f = $1 } END { print f + 1 }')
mkdir "$work/Shore"
cp -r "$demo"/. "$work/Shore/"
(cd "$work" && python3 "$here/make_game_archive.py" in-folder Shore Shore.zip && rm -r Shore)
"$player" --headless --game "$work/Shore.zip" --seed 1 --frames "$frames" --input "$input" 2> "$work/err.txt"
status=$?
check "the play-through passes every check from the archive (status $status)" test "$status" -eq 0
[ "$status" -eq 0 ] || cat "$work/err.txt"
# Its folder there is named by the archive and the game's title, so that another "Shore.zip"
# keeps its saves apart.
saves=("$XDG_DATA_HOME"/torvel/Shore.zip-*/Save01.lsd)
check "the archive's game saved into its folder of the user's data folder (${saves[*]})" \
  test "${#saves[@]}" -eq 1 -a -s "${saves[0]}"
check "nothing was written beside the archive" test "$(ls "$work" | grep -v '^home$' | tr '\n' ' ')" = "Shore.zip err.txt "

# The game at the archive's root, with ten thousand other members, or with a hundred members
# 2,000 folders deep: the title is reached, and the deep names cost memory in proportion to
# their bytes (before, every folder stored the full path of each folder above it, twice: 800 MB).
echo "399 expect scene title" > "$work/title.input"
bounded "$player" --headless --game "$(archive at-root)" --frames 400 --input "$work/title.input"
check "the at-root archive plays to the title (status $status)" test "$status" -eq 0
# The sanitizer build's allocator pads each of the deep archive's 200,000 folders: there the row
# checks only that the game plays.
limit_mb=$((peak_mb + 100))
sanitized=false
grep -qa __asan_init "$player" && sanitized=true
# Old tools marked Shift-JIS names UTF-8 (sjis-utf8): such an archive is read, its names as the
# bytes they are.
for kind in many deep sjis-utf8; do
  bounded "$player" --headless --game "$(archive $kind)" --frames 400 --input "$work/title.input"
  check "the $kind archive plays to the title (status $status)" test "$status" -eq 0
  [ "$kind" = deep ] && $sanitized && continue
  check "the $kind archive's peak memory is small (${peak_mb} MB)" test "$peak_mb" -lt "$limit_mb"
done

# Music and sounds whose members unpack to more than an audio file may hold are refused by the size
# their archive gives, before they are unpacked: the game plays on without them, and says so.
printf '300 tap Decision\n' > "$work/new_game.input"
while IFS='|' read -r kind message; do
  bounded "$player" --headless --game "$(archive "$kind")" --frames 400 --input "$work/new_game.input"
  check "the $kind archive plays on (status $status)" test "$status" -eq 0
  check "the $kind archive's message says: $message" mentions "$message"
  check "the $kind archive's peak memory is small (${peak_mb} MB)" test "$peak_mb" -lt "$limit_mb"
done <<TABLE
music-bomb|Cannot read "Music/Title.mid" in the archive "$work/music-bomb.zip": too large.
sound-bomb|Cannot read "Sound/Decision.wav" in the archive "$work/sound-bomb.zip": too large.
TABLE

# Hostile archives: KIND, then what the message must say.
while IFS='|' read -r kind message; do
  bounded "$player" --headless --game "$(archive "$kind")" --frames 400
  check "the $kind archive ends the run with status 1 (status $status)" test "$status" -eq 1
  check "the $kind archive's message says: $message" mentions "$message"
  check "the $kind archive's peak memory is small (${peak_mb} MB)" test "$peak_mb" -lt "$limit_mb"
done <<TABLE
bomb|TORVEL_RT.ldb": too large.
bzip2-bomb|TORVEL_RT.ldb": damaged (it claims more than its compressed data can hold).
picture-bomb|Cannot read "Title/Demo.png" in the archive "$work/picture-bomb.zip": too large.
lying|TORVEL_RT.ldb": damaged (it holds more than the archive's directory says).
claims|TORVEL_RT.ldb": damaged (it claims more than its compressed data can hold).
checksum|TORVEL_RT.lmt": damaged (its checksum does not match).
dot-dot|The file "Title/Demo" was not found in the game folder or the runtime package.
too-deep|the member name "a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/..." is 64007 bytes long, more than the 4096 a file's path may have.
too-many|it holds 70000 members, more than the 65535 a game's archive may hold.
no-game|holds no game: there is no TORVEL_RT.ldb at its root or in a folder at its root.
two-games|holds 2 games, one in each of several folders at its root
scribbled|Cannot read the archive
truncated|not a zip archive.
not-zip|not a zip archive.
TABLE

# The shelf reads each zipped game's title picture under the same budget: the game whose title
# picture member unpacks to 100 MB is listed without its picture, with a message naming it.
mkdir "$work/shelf-games"
cp "$(archive picture-bomb)" "$work/shelf-games/Bomb.zip"
bounded "$player" --headless --games "$work/shelf-games" --frames 30
check "the shelf with a zipped title picture of 100 MB runs (status $status)" test "$status" -eq 0
check "the shelf names the zipped game whose title picture it leaves out, and why" \
  mentions "Cannot open file \"$work/shelf-games/Bomb.zip!/Title/Demo.png\": too large."
check "the shelf's peak memory with that archive is small (${peak_mb} MB)" test "$peak_mb" -lt "$limit_mb"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
