#!/usr/bin/env bash
# The settings scene (F1), headless, on the demo: opened on the title it shows the settings
# (golden picture); while it is open the game stands still (Down held there leaves the title's
# cursor on New Game), and closed, the title is shown as before. Changes are written to the
# settings file; values the file holds that cannot be read are reported, never fatal; keys bound
# there work in the game. F1 on the shelf opens the same scene.
#   scenario_settings_scene.sh PLAYER DEMO_GAME DATA_TOOL
set -u
player=$1
demo=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
golden=$root/tests/golden/settings
source "$here/scratch_and_checks.sh"
same() { python3 "$here/pngdiff.py" "$1" "$golden/$2"; }
same_pixels() {  # two pictures of the runs (never rebaselined)
  python3 -c 'import sys; sys.path.insert(0, sys.argv[3]); import pngdiff; sys.exit(pngdiff.decode(sys.argv[1]) != pngdiff.decode(sys.argv[2]))' "$1" "$2" "$here"
}
# The scene names the user's games folder from the home folder ("~/data/torvel/games/"): the
# same in every run.
export HOME=$work XDG_DATA_HOME=$work/data
# Headless runs read no settings file unless TORVEL_SETTINGS names one: these runs start without.
unset TORVEL_SETTINGS

# The title is up with its window open by frame 180 (tests/golden/title/title.png).
cat > "$work/title.input" <<END
185 tap F1
200 down Down
230 up Down
250 tap Escape
END
"$player" --headless --game "$demo" --seed 1 --frames 260 --input "$work/title.input" \
  --screenshot 240:"$work/settings.png" --screenshot 260:"$work/after.png" > /dev/null
check "the run with the settings scene ends with status 0" test $? -eq 0
check "the settings scene's picture" same "$work/settings.png" settings.png
check "closed, the title is as it was: the game stood still" \
  python3 "$here/pngdiff.py" "$work/after.png" "$root/tests/golden/title/title.png"

# On the shelf: the same scene, the same keys, the same picture.
cat > "$work/shelf.input" <<END
5 tap F1
20 down Down
50 up Down
END
mkdir -p "$work/games"
"$player" --headless --games "$work/games" --seed 1 --frames 60 --input "$work/shelf.input" \
  --screenshot 60:"$work/shelf-settings.png" > /dev/null
check "F1 on the shelf opens the settings scene" same_pixels "$work/shelf-settings.png" "$work/settings.png"

# A settings file: a change made in the scene is written to it; a value it cannot read is
# reported on standard error, kept at its default, and the player runs on.
export TORVEL_SETTINGS=$work/settings.ini
printf '[TORVELKIT]\nZoom=huge\nMusicVolume=70\n' > "$TORVEL_SETTINGS"
cat > "$work/change.input" <<END
185 tap F1
195 down Down
197 up Down
200 down Down
202 up Down
205 down Down
207 up Down
210 down Down
212 up Down
215 down Left
217 up Left
225 tap Escape
END
"$player" --headless --game "$demo" --seed 1 --frames 240 --input "$work/change.input" > /dev/null 2> "$work/err.txt"
check "a bad value does not stop the player" test $? -eq 0
check "... and is reported in one line" \
  grep -qx "torvel-rt: settings: Zoom=huge: not a number from 1 to 16; 2 is used" "$work/err.txt"
check "the music volume lowered in the scene is written" grep -qx "MusicVolume=60" "$TORVEL_SETTINGS"
check "the zoom it could not read is stored as the one in use" grep -qx "Zoom=2" "$TORVEL_SETTINGS"

# Keys bound in the file take the place of the game's: with Decision on K, Space no longer starts
# a new game on the title (whose field would be in by frame 300), K does.
printf '[TORVELKIT]\nKeysDecision=K\n' > "$TORVEL_SETTINGS"
printf '200 tap Space\n400 expect scene title\n402 tap K\n600 expect scene field\n' > "$work/keys.input"
"$player" --headless --game "$demo" --seed 1 --frames 600 --input "$work/keys.input" > /dev/null
check "a key bound to Decision in the settings file decides in the game" test $? -eq 0

echo "$passes passed, $failures failed"
test "$failures" -eq 0
