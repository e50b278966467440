#!/usr/bin/env bash
# Writes the seed corpus of the play_save fuzz target (fuzz/corpus/play_save/): saves of the demo
# game made by playing tests/scenarios/demo_playthrough.input headless up to a frame and saving on
# exit, each behind 120 bytes of buttons that play on from there (see PlaySaveFuzz.cpp).
# Usage (from the source tree): bash fuzz/app/make_play_save_corpus.sh PLAYER DEMO_GAME_FOLDER
set -eu
player=$1
demo=$2
input=tests/scenarios/demo_playthrough.input
out=fuzz/corpus/play_save
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TORVEL_SETTINGS=$work/settings.ini HOME=$work/home XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$out"

# name and the last frame of the play-through to play: the town at the start, its menu, by the
# crystal after saving, the coast, the cave, a battle on the shore, after it, the Warden's battle.
seeds="start_in_town:960 menu_in_town:2842 town_after_saving:3630 coast:3861 cave:4870
in_battle:6430 after_battle:8141 boss_battle:12060"
for seed in $seeds; do
  name=${seed%%:*} frame=${seed#*:}
  rm -rf "$work/game" && cp -r "$demo" "$work/game"
  awk -v last="$frame" '!/^#/ && $2 != "expect" && $1 <= last' "$input" > "$work/input.txt"
  "$player" --headless --game "$work/game" --seed 1 --frames $((frame + 1)) --input "$work/input.txt" \
    --save-on-exit "$work/$name.lsd"
done

python3 - "$work" "$out" <<'PY'
import sys
work, out = sys.argv[1:]
DOWN, LEFT, RIGHT, UP, DECISION, CANCEL, SHIFT, F12 = (1 << bit for bit in range(8))
def frames(parts):  # (buttons, frames) pairs into 120 bytes, one a frame
    held = [value for value, count in parts for _ in range(count)][:120]
    return bytes(held + [0] * (120 - len(held)))
def taps(buttons, every, count):
    return [(buttons, 1), (0, every - 1)] * count
plans = {
    "start_in_town": [(UP, 30), (LEFT, 30), (0, 10), (CANCEL, 1), (0, 30), (DECISION, 1)],
    "menu_in_town": [(CANCEL, 1), (0, 30), (DOWN, 1), (0, 10), (DECISION, 1), (0, 30), (DECISION, 1), (0, 20),
                     (CANCEL, 1)],
    "town_after_saving": [(CANCEL, 1), (0, 30)] + taps(DOWN, 8, 3) + [(DECISION, 1), (0, 40), (DECISION, 1)],
    "coast": [(DOWN, 24), (UP, 24), (DOWN, 24), (UP, 24), (DOWN, 24)],
    "cave": [(RIGHT, 40), (0, 2), (DECISION, 1), (0, 30), (F12, 2)],
    "in_battle": taps(DECISION, 6, 20),
    "after_battle": [(SHIFT | LEFT, 50), (DOWN, 30), (CANCEL, 1), (0, 20), (CANCEL, 1)],
    "boss_battle": taps(DECISION, 8, 12) + [(CANCEL, 1), (0, 10)] + taps(DECISION | DOWN, 4, 5),
}
for name, plan in plans.items():
    with open(f"{work}/{name}.lsd", "rb") as save, open(f"{out}/{name}", "wb") as seed:
        seed.write(frames(plan) + save.read())
PY
echo "seeds written to $out"
