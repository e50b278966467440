#!/usr/bin/env bash
# The game shelf, headless: started without --game, the player lists the games of --games (a
# fixture game folder and a zipped copy of the demo, its title read from inside the archive) and
# the bundled demo, shows them (golden picture), and the game picked with the arrows and Decision
# starts as if given with --game; Cancel leaves.
#   scenario_game_shelf.sh PLAYER DEMO_GAME DATA_TOOL
set -u
player=$1
demo=$(cd "$2" && pwd)
tool=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
golden=$root/tests/golden/shelf
source "$here/scratch_and_checks.sh"
same() { python3 "$here/pngdiff.py" "$1" "$golden/$2"; }
same_pixels() {  # two pictures of the runs (never rebaselined)
  python3 -c 'import sys; sys.path.insert(0, sys.argv[3]); import pngdiff; sys.exit(pngdiff.decode(sys.argv[1]) != pngdiff.decode(sys.argv[2]))' "$1" "$2" "$here"
}

games=$work/games
export XDG_DATA_HOME=$work/data
bash "$here/build_fixture_game.sh" save_game "$games/quest" "$demo" "$tool" || exit 1
printf '[TORVEL_RT]\nFullPackageFlag=1\nGameTitle=Quest of the Fixture\n' > "$games/quest/TORVEL_RT.ini"
cp -r "$demo" "$work/zipped"
printf '[TORVEL_RT]\nFullPackageFlag=1\nGameTitle=The Shore Crystal, zipped\n' > "$work/zipped/TORVEL_RT.ini"
python3 "$here/zip_game.py" "$work/zipped" "$games/Zipped Demo.zip"
run() { "$player" --headless --games "$games" --seed 1 "$@"; }

# The shelf in the byte order of the file names, the demo last.
run --frames 10 --screenshot 10:"$work/shelf.png" > "$work/list.out"
check "the shelf alone ends with status 0" test $? -eq 0
cat > "$work/expected.out" <<END
shelf: 3 games
shelf 1: The Shore Crystal, zipped [zip] $games/Zipped Demo.zip (languages: Français)
shelf 2: Quest of the Fixture [folder] $games/quest/ (languages: Français)
shelf 3: The Shore Crystal [demo] $demo/ (languages: Français)
END
check "the shelf lists the three games" diff "$work/expected.out" "$work/list.out"
check "the shelf's picture" same "$work/shelf.png" shelf.png

# Down and Decision pick the fixture game, which reaches its title; a new game there reaches the
# field, and F12 returns to that game's title (not to the shelf).
cat > "$work/quest.input" <<END
3 expect scene shelf
5 down Down
7 up Down
10 tap Decision
238 expect scene title
239 tap Decision
360 expect scene field
400 down F12
403 up F12
600 expect scene title
END
run --frames 600 --input "$work/quest.input" > "$work/quest.out"
check "the fixture game picked on the shelf plays, and F12 returns to its title" test $? -eq 0

# Up wraps to the demo, which plays exactly as with --game: the same title picture, the shelf's
# 9 frames later.
printf '5 down Up\n7 up Up\n10 tap Decision\n' > "$work/demo.input"
run --frames 189 --input "$work/demo.input" --screenshot 189:"$work/demo-title.png" > /dev/null
check "the demo picked on the shelf plays" test $? -eq 0
"$player" --headless --game "$demo" --seed 1 --frames 180 --screenshot 180:"$work/demo-direct.png" > /dev/null
check "... as it does with --game" same_pixels "$work/demo-title.png" "$work/demo-direct.png"

# The zipped game plays straight from its archive.
printf '10 tap Decision\n300 expect scene title\n' > "$work/zip.input"
run --frames 300 --input "$work/zip.input" > /dev/null
check "the zipped game picked on the shelf reaches its title" test $? -eq 0

# Cancel leaves the player without starting a game; checks that need a game fail on the shelf.
printf '5 tap Cancel\n' > "$work/cancel.input"
run --frames 100 --input "$work/cancel.input" > "$work/cancel.out"
check "Cancel ends the player with status 0" test $? -eq 0
check "... before any game was started" test ! -s "$work/cancel.out" -o -z "$(grep "code page" "$work/cancel.out")"
printf '5 expect gold 0\n' > "$work/gold.input"
run --frames 10 --input "$work/gold.input" > /dev/null 2> "$work/gold.err"
check "a check of the game's state fails on the shelf" grep -q "expected gold 0, found the shelf" "$work/gold.err"

echo "$passes passed, $failures failed"
test "$failures" -eq 0
