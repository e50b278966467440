#!/usr/bin/env bash
# The command line and the messages of the player and the data tool, as one table of runs: help
# and version, the screen mode it remembers, game folders that hold no game, files that cannot
# be read, and a map that is not set to be generated. Every message must say what is wrong and
# name the file or folder it is about.
set -u
player=$1
demo=$2
tool=$3
source "$(dirname "$0")/scratch_and_checks.sh"

# run COMMAND...: runs it; sets $status, its standard output in $work/out.txt and its standard
# error in $work/err.txt.
run() {
  "$@" > "$work/out.txt" 2> "$work/err.txt"
  status=$?
}
said() { grep -qF -- "$1" "$work/err.txt"; }
printed() { grep -qF -- "$1" "$work/out.txt"; }
not() { ! "$@"; }

# --help and --version answer on standard output and exit 0. The help lists every option, and
# the README's usage lists every option the help lists.
run "$player" --help
check "--help exits 0 (status $status)" test "$status" -eq 0
check "--help prints the usage" printed "Usage: torvel-rt [OPTION]..."
check "--help lists the game's arguments" printed "BattleTest"
check "--help lists the keys" printed "F12"
options=$(grep -oE '^  --[a-z-]+' "$work/out.txt" | tr -d ' ')
for option in --game --window --fullscreen --save-on-exit --record --random-input --version; do
  check "--help lists $option" grep -qx -- "$option" <<< "$options"
done
for option in $options; do
  check "the README names $option" grep -qF -- "$option" README.md
done
run "$player" --version
check "--version exits 0 (status $status)" test "$status" -eq 0
check "--version prints the version" grep -qE '^torvel-rt [0-9]+\.[0-9]+' "$work/out.txt"
run "$tool" --version
check "torvel-data --version exits 0 (status $status)" test "$status" -eq 0
check "torvel-data --version prints the version" grep -qE '^torvel-data [0-9]+\.[0-9]+' "$work/out.txt"

# A screen mode chosen by option is remembered in the user settings (here the run's own file).
for mode in FullScreen Window; do
  option=--$(tr 'A-Z' 'a-z' <<< "$mode")
  run "$player" --headless --game "$demo" --frames 1 "$option"
  check "$option runs (status $status)" test "$status" -eq 0
  check "$option is remembered as ScreenMode=$mode" grep -qx "ScreenMode=$mode" "$TORVEL_SETTINGS"
done

# Folders that hold no game: each message says what is wrong, none blames the runtime package.
mkdir "$work/empty" "$work/half"
touch "$work/plain-file" "$work/half/torvel_rt.LDB"
cp -r "$demo" "$work/needs-package"
printf '[TORVEL_RT]\nGameTitle=Needs the package\n' > "$work/needs-package/TORVEL_RT.ini"
while IFS='|' read -r folder message; do
  run env TORVEL_RUNTIMEPACKAGEPATH= "$player" --headless --game "$folder" --frames 1
  check "--game $folder ends with status 1 (status $status)" test "$status" -eq 1
  check "--game $folder says: $message" said "$message"
  if [ "$folder" != "$work/needs-package" ]; then
    check "--game $folder does not blame the runtime package" not said "runtime package"
  fi
done <<EOT
/nonexistent|No such folder: The game folder "/nonexistent" does not exist.
$work/plain-file|Not a folder: "$work/plain-file" is neither a game's folder nor a zip archive.
$work/empty|the database TORVEL_RT.ldb and the map tree TORVEL_RT.lmt are missing.
$work/half|holds no game: the map tree TORVEL_RT.lmt is missing.
$work/needs-package|Runtime package missing: This game needs the shared runtime package
EOT

# In a window the same messages go to standard error too (SDL's dummy drivers stand in for the
# desktop; its message box then cannot be shown). SDL keeps allocations of its device set-up
# until the process ends, so leak reports are off for these two runs.
while IFS='|' read -r folder message; do
  run env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 TORVEL_RUNTIMEPACKAGEPATH= \
    timeout 60 "$player" --game "$folder" --frames 1
  check "in a window, --game $folder ends with status 1 (status $status)" test "$status" -eq 1
  check "in a window, --game $folder prints: $message" said "$message"
done <<EOT
/nonexistent|No such folder: The game folder "/nonexistent" does not exist.
$work/needs-package|Runtime package missing: This game needs the shared runtime package
EOT

# Files that cannot be read: the messages name them.
cp -r "$demo" "$work/cut"
head -c 100 "$demo/TORVEL_RT.ldb" > "$work/cut/TORVEL_RT.ldb"
run "$player" --headless --game "$work/cut" --frames 1
check "a database cut short names it (status $status)" said 'The database "TORVEL_RT.ldb" is damaged: Stream read error'
cp "$demo/TORVEL_RT.ldb" "$work/cut/TORVEL_RT.ldb"
head -c 60 "$demo/Title/Demo.png" > "$work/cut/Title/Demo.png"
run "$player" --headless --game "$work/cut" --frames 200
check "a title picture cut short ends the run (status $status)" test "$status" -eq 1
check "a title picture cut short names it" said 'Picture "Title/Demo": Stream read error'
run "$tool" picture "$work/missing.png"
check "torvel-data picture of a missing file fails (status $status)" test "$status" -eq 1
check "torvel-data picture of a missing file says so" said "Cannot open file \"$work/missing.png\": no such file."
run "$tool" picture "$work/cut/Title/Demo.png"
check "torvel-data picture of a cut picture names it" said "Picture \"$work/cut/Title/Demo.png\": Stream read error"

# generate-map refuses a map that is not set to be generated (the demo's map 1), unless asked.
run "$tool" generate-map "$demo" 1 --seed 1 -o "$work/map1.png"
check "generate-map of a map not set to be generated fails (status $status)" test "$status" -eq 1
check "generate-map names the map's setting" said "map 1 is not set to be generated (its setting Generate is off)"
check "generate-map wrote no picture" test ! -e "$work/map1.png"
run "$tool" generate-map "$demo" 1 --seed 1 -o "$work/map1.png" --force
check "generate-map --force generates it (status $status)" test "$status" -eq 0 -a -s "$work/map1.png"
run "$tool" generate-map "$demo" 3 --seed 1 -o "$work/map3.png"
check "generate-map of a generated map works (status $status)" test "$status" -eq 0 -a -s "$work/map3.png"

# A map the tree does not hold, and JSON that writes bytes the wrong way: said in the author's
# terms.
run "$tool" render-map "$demo" 7 -o "$work/map7.png"
check "render-map of a map not in the tree fails (status $status)" test "$status" -eq 1
check "render-map names the maps the tree holds" said "map 7 is not in the game's map tree (TORVEL_RT.lmt); its maps are 1, 2, 3"
for flags in '"8"' '8'; do
  printf '{"format": "database", "LcfMonGroup": [{"Id": 1, "Pages": [{"Id": 1, "Trigger": {"Flags": %s}}]}]}' \
    "$flags" > "$work/flags.json"
  run "$tool" build "$work/flags.json" -o "$work/flags.ldb"
  check "build of Flags $flags fails (status $status)" test "$status" -eq 1
  check "build of Flags $flags shows how bytes are written" said 'hexadecimal digits'
  check "build of Flags $flags gives an example" said '"0'
done

# Without a display and without --headless the player says so and ends, instead of running a
# game nobody sees (SDL's own fallback draws nowhere). A game folder as the first argument is the
# game: its missing display is the first thing the run meets.
run timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
  "$player" "$demo" --frames 600
check "no display ends the run with status 1 (status $status)" test "$status" -eq 1
check "no display names --headless" said "use --headless to run it without a window"
# In a window (SDL's own offscreen display, chosen here on purpose) on a machine without a sound
# device: one line of ours, none of the sound libraries' own.
# (SDL's sound libraries keep allocations of their set-up to the end: no leak report here.)
run timeout 60 env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa AUDIODEV=no-such-device \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$player" --game "$demo" --frames 30
check "without a sound device the game plays on (status $status)" test "$status" -eq 0
check "without a sound device one line says so" test "$(cat "$work/err.txt")" = \
  "torvel-rt: no sound device: playing without sound"
# Headless, the folder given first is played: the demo's title music is reached.
printf '250 expect scene title\n250 expect music Title\n' > "$work/title.input"
run "$player" --headless --frames 250 --input "$work/title.input" "$demo"
check "a game folder as the first argument is played (status $status)" test "$status" -eq 0

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
