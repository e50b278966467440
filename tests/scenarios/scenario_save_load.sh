#!/usr/bin/env bash
# Save, load and play on, headless, on the small game of tests/fixtures/save_game (built here with
# the data tool, with pictures from the demo game).
#
# First run: new game, walk to the guard and talk to him (switch 1 turns on and he changes his
# looks), open the menu, save to slot 1 (golden picture of the save scene), close the menu and
# walk on. Second run: title, continue, the load scene (golden picture) and slot 1; then the same
# save and walk as after saving in the first run: the pictures at the same frames of the walk are
# the same as the first run's, so the loaded game goes on exactly where the saved one was. The
# save from the loaded game is the first save but for the counters of time (the save and frame
# counters, the frames the characters stood still); the data tool's dumps show that.
# Every save the runs write also goes through `torvel-data dump`, `build` and `check`.
set -u
player=$1
demo=$2
tool=$3
# The game: data files from JSON, pictures from the demo.
source "$(dirname "$0")/save_game_setup.sh"
golden=$root/tests/golden/save_scenario
same() { python3 "$here/pngdiff.py" "$1" "$golden/$2"; }
same_pixels() {  # two pictures of the runs (never rebaselined)
  python3 -c 'import sys; sys.path.insert(0, sys.argv[3]); import pngdiff; sys.exit(pngdiff.decode(sys.argv[1]) != pngdiff.decode(sys.argv[2]))' "$1" "$2" "$here"
}
differ() { ! same_pixels "$1" "$2"; }
shots() { local prefix=$1; shift; for f in "$@"; do printf -- '--screenshot %s:%s/%s%s.png ' "$f" "$work" "$prefix" "$f"; done; }

run() { "$player" --headless --game "$game" --seed 1 "$@"; }

# One step in a direction at a frame: held for one frame, then the hero walks the tile.
step() { printf '%d down %s\n%d up %s\n' "$1" "$2" $(($1 + 1)) "$2"; }
# The walk after saving (first run) and after loading (second run), from frame $1 on.
walk_on() {
  step "$1" Right
  step $(($1 + 20)) Right
  step $(($1 + 40)) Down
  step $(($1 + 60)) Down
}
walk_shots=(10 30 50 70 100)
shift_frames() { local base=$1; shift; for f in "$@"; do printf '%d ' $((base + f)); done; }

# First run: new game at 230, the field is in by 340. Up twice and left twice to stand below
# the guard, face him, talk; the menu (its only command is save), the save scene, slot 1; the
# menu again, closed; then the walk.
{
  printf '230 tap Decision\n'
  step 350 Up
  step 370 Up
  step 390 Left
  step 410 Left
  step 430 Up
  printf '450 tap Decision\n'
  printf '480 tap Cancel\n'
  printf '520 tap Decision\n'
  printf '580 tap Decision\n'
  printf '640 tap Cancel\n'
  walk_on 700
} > "$work/first.txt"
first_walk=700
run --frames 820 --input "$work/first.txt" $(shots a 440 575 $(shift_frames $first_walk 0 "${walk_shots[@]}"))
check "first run exits 0" test $? -eq 0
check "before talking, the guard in his first looks" same "$work/a440.png" before_talk.png
check "save scene on slot 1" same "$work/a575.png" save_scene.png
check "slot 1 written" test -s "$game/Save01.lsd"
cp "$game/Save01.lsd" "$work/first.lsd"

# Second run: continue (the cursor moves down to it), the load scene on slot 1, load; the field
# is back by 390. Then, with nothing changed, the menu and a save to slot 1 again (the save scene
# starts on the slot saved last), and the same walk at the same distance from the menu as in the
# first run.
{
  printf '200 down Down\n202 up Down\n'
  printf '230 tap Decision\n'
  printf '300 tap Decision\n'
  printf '420 tap Cancel\n'
  printf '460 tap Decision\n'
  printf '520 tap Decision\n'
  printf '580 tap Cancel\n'
  walk_on 640
} > "$work/second.txt"
second_walk=640
run --frames 760 --input "$work/second.txt" $(shots b 290 400 $(shift_frames $second_walk 0 "${walk_shots[@]}"))
check "second run exits 0" test $? -eq 0
check "load scene on slot 1" same "$work/b290.png" load_scene.png
check "the loaded game, the guard in his second looks" same "$work/b400.png" after_load.png
for f in 0 "${walk_shots[@]}"; do
  check "frame $f of the walk as in the first run" same_pixels "$work/a$((first_walk + f)).png" "$work/b$((second_walk + f)).png"
done
check "the walk moves the picture" differ "$work/a$first_walk.png" "$work/a$((first_walk + 100)).png"

# Saved again from the loaded game with nothing changed but time: the same file but for the save
# counter (one more), the frame counter (the second run reached the save screen at another frame)
# and the frames every character has stood still (the field ran a few frames between the load
# and the menu: the same number more for the hero and every event).
"$tool" dump "$work/first.lsd" > "$work/first.json"
"$tool" dump "$game/Save01.lsd" > "$work/second.json"
same_save() {
  python3 - "$1" "$2" <<'PY'
import json, sys
first, second = (json.load(open(p)) for p in sys.argv[1:3])
counts = [save["GameSystem"].pop("SaveCount", 0) for save in (first, second)]
frames = [save["GameSystem"].pop("FrameCount", 0) for save in (first, second)]
stood = set()
def differences(a, b, path):
    if isinstance(a, dict) and isinstance(b, dict) and a.keys() == b.keys():
        return [d for k in a for d in differences(a[k], b[k], path + "." + k)]
    if isinstance(a, list) and isinstance(b, list) and len(a) == len(b):
        return [d for i, (x, y) in enumerate(zip(a, b)) for d in differences(x, y, "%s[%d]" % (path, i))]
    if a == b:
        return []
    if path.endswith(".StopCounter") and isinstance(a, int) and isinstance(b, int):
        stood.add(b - a)
        return []
    return [path]
other = differences(first, second, "")
if counts != [1, 2] or frames[0] == frames[1] or other or len(stood) != 1 or min(stood) <= 0:
    print("save counters", counts, "frame counters", frames, "stood still", stood, "other differences", other)
    sys.exit(1)
PY
}
check "the second save holds the first game" same_save "$work/first.json" "$work/second.json"

# Every save through the data tool: dump then build gives it back; check finds nothing.
for save in "$work/first.lsd" "$game/Save01.lsd"; do
  "$tool" dump "$save" > "$work/dump.json"
  "$tool" build "$work/dump.json" -o "$work/rebuilt.lsd"
  check "dump and build give $(basename "$save") back" cmp -s "$save" "$work/rebuilt.lsd"
  check "check reads $(basename "$save") cleanly" "$tool" check "$save"
done

echo "$passes passed, $failures failed"
test "$failures" -eq 0
