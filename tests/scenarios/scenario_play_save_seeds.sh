#!/usr/bin/env bash
# The seeds of the play_save fuzz target (fuzz/corpus/play_save/, made by
# fuzz/app/make_play_save_corpus.sh) are real saves of the demo game, and the presses the
# fuzz target makes load them: the title's continue on frame 200, Decision on 230 and on 260, and
# the loaded game on the field, the hero where the save put him, by frame 359, before the fuzzed
# buttons start on frame 360. When the demo's title or load scene takes longer, this fails and
# PlaySaveFuzz.cpp's frames must move with it.
set -u
player=$1
demo=$2
tool=$3
corpus=fuzz/corpus/play_save
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TORVEL_SETTINGS=$work/settings.ini HOME=$work/home XDG_DATA_HOME=$work/home/.local/share
failures=0
passes=0
check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passes=$((passes + 1)); else echo "FAIL: $name"; failures=$((failures + 1)); fi
}

# Seed, then the hero's map and tile in its save.
while read -r seed map x y; do
  rm -rf "$work/game" && cp -r "$demo" "$work/game"
  tail -c +121 "$corpus/$seed" > "$work/game/Save01.lsd"
  check "$seed: a save the data tool reads" "$tool" check "$work/game/Save01.lsd"
  cat > "$work/input.txt" <<IN
200 down Down
202 up Down
230 tap Decision
260 tap Decision
359 expect scene field
359 expect hero $map $x $y
IN
  "$player" --headless --game "$work/game" --seed 1 --frames 360 --input "$work/input.txt"
  check "$seed: loaded and on the field by frame 359" test $? -eq 0
done <<'SEEDS'
start_in_town 1 8 11
menu_in_town 1 13 6
town_after_saving 1 17 7
coast 2 10 1
cave 3 4 4
in_battle 2 17 1
after_battle 2 16 1
boss_battle 3 8 4
SEEDS
echo "$passes passed, $failures failed"
test "$failures" -eq 0
