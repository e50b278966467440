#!/usr/bin/env bash
# The shelf with broken games, headless: each game is judged when it is listed (its database and
# map tree there and starting as such files do, its zip archive readable), and a broken one is
# listed with what is wrong (picture); a game that looked sound but fails to start leads back to
# the shelf, which marks it and names the folder. The user's own games folder is created; a
# --games that is no folder is refused.
#   scenario_shelf_broken_games.sh PLAYER DEMO_GAME DATA_TOOL
set -u
player=$1
demo=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
golden=$root/tests/golden/shelf
source "$here/scratch_and_checks.sh"
same() { python3 "$here/pngdiff.py" "$1" "$golden/$2"; }

games=$work/games
# The copies of the demo are known by their folders' names.
demo_copy() { cp -r "$demo" "$1" && printf '[TORVEL_RT]\nFullPackageFlag=1\n' > "$1/TORVEL_RT.ini"; }
mkdir -p "$games"
export XDG_DATA_HOME=$work/data
# A zip cut short (its directory lost), a zip without a game, a folder without its map tree, a
# folder whose database is no database, and one whose database is cut short after a sound start.
demo_copy "$work/whole"
python3 "$here/zip_game.py" "$work/whole" "$work/whole.zip"
head -c 3000 "$work/whole.zip" > "$games/Cut.zip"
printf 'just a note\n' > "$work/note.txt"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], "w").write(sys.argv[2], "note.txt")' \
  "$games/Empty.zip" "$work/note.txt"
demo_copy "$games/NoMap" && rm "$games/NoMap/TORVEL_RT.lmt"
demo_copy "$games/Scrambled" && printf 'MZ\x90\x00 not a game database at all' > "$games/Scrambled/TORVEL_RT.ldb"
demo_copy "$games/Truncated" && head -c 40 "$demo/TORVEL_RT.ldb" > "$games/Truncated/TORVEL_RT.ldb"
run() { "$player" --headless --games "$games" --seed 1 "$@"; }

run --frames 10 --screenshot 10:"$work/broken.png" > "$work/list.out"
check "the shelf with broken games ends with status 0" test $? -eq 0
cat > "$work/expected.out" <<END
shelf: 6 games
shelf 1: Cut [zip] $games/Cut.zip (broken: not a zip archive)
shelf 2: Empty [zip] $games/Empty.zip (broken: no game in the archive)
shelf 3: NoMap [folder] $games/NoMap/ (broken: no map tree TORVEL_RT.lmt)
shelf 4: Scrambled [folder] $games/Scrambled/ (broken: damaged database TORVEL_RT.ldb)
shelf 5: Truncated [folder] $games/Truncated/ (languages: Français)
shelf 6: The Shore Crystal [demo] $demo/ (languages: Français)
END
check "each broken game is listed with what is wrong" diff "$work/expected.out" "$work/list.out"
check "the shelf's picture marks the broken games" same "$work/broken.png" shelf-broken.png
check "the user's own games folder is created" test -d "$work/data/torvel/games"

# The cut database looks sound on the shelf; started, it fails, and the shelf comes back with the
# game marked and under the cursor. The demo picked then still plays.
cat > "$work/failed.input" <<END
5 down Up
7 up Up
9 down Up
11 up Up
15 tap Decision
60 expect scene shelf
100 down Down
102 up Down
105 tap Decision
400 expect scene title
END
run --frames 400 --input "$work/failed.input" --screenshot 60:"$work/failed.png" > "$work/failed.out" 2> "$work/failed.err"
check "after a failed start the shelf comes back and the next game plays" test $? -eq 0
check "... the message names the folder" grep -qF "the game in \"$games/Truncated/\" did not start" "$work/failed.err"
check "... the shelf lists the game as broken with the loader's reason" \
  grep -q "^shelf 5: Truncated \[folder\] $games/Truncated/ (broken: .*TORVEL_RT.ldb" "$work/failed.out"
check "the shelf's picture after a failed start" same "$work/failed.png" shelf-failed-start.png

# A --games that is no folder is refused with a message, before any shelf is shown.
"$player" --headless --frames 10 --games "$work/missing" > "$work/missing.out" 2> "$work/missing.err"
check "a missing --games folder ends with status 1" test $? -eq 1
check "... saying so" grep -qF "The games folder \"$work/missing\" given with --games does not exist." "$work/missing.err"
check "... without a shelf" test ! -s "$work/missing.out"
"$player" --headless --frames 10 --games "$work/note.txt" > /dev/null 2> "$work/file.err"
check "a file as --games is refused" grep -qF "given with --games is not a folder." "$work/file.err"

echo "$passes passed, $failures failed"
test "$failures" -eq 0
