#!/usr/bin/env bash
# The soak: the demo game headless with random presses drawn from a seed. The random player knows
# the scene it is in and presses what carries the game on (walks and encounters on the field, the
# save command in the menu, Continue on the title, skills and items in battle, F9 in a test
# play), so that a long soak reaches every scene. Fails on a crash, a sanitizer report, a leak
# (in the sanitizer build), a hang (a run must finish within its time limit), or a scene or a
# troop's battle that the soak must reach (below) and no run of the demo reached. CTest runs a short soak; `make soak` runs an hour of game
# time (216,000 frames) for each of three seeds in the sanitizer build.
#
#   scenario_soak_short.sh PLAYER DEMO_GAME DATA_TOOL [FRAMES [SEED [SEEDS]]]
#
# FRAMES (default 3000) are played for each of SEEDS seeds (default 1) from SEED on (default 1).
# The first, third ... seed plays the demo as a test play (so F9 reaches the debug scene), the
# others as a normal start with the logo. Each seed plays its own copy of the game, so saves made
# on the way stay in the soak's folder and the later runs of that seed find them. A run that the
# game itself ends early (the title's shut down) is followed by another, with the seed plus 1000,
# until the seed's frames are done.
#
# Environment:
#   SOAK_REQUIRE        scenes of the demo that the whole soak must reach (default: title field),
#                       as the report names them: title field menu save load shop name battle
#                       gameover debug
#   SOAK_BATTLE_TESTS   troop ids of the demo also played as battle tests (random commands, the
#                       battle test started again each time it ends), for a twelfth of FRAMES
#                       each with SEED (default none)
#   SOAK_REQUIRE_TROOPS troop ids whose battles the whole soak must start (default none)
#   SOAK_FIXTURES       fixture games of tests/fixtures also soaked, in a test play, for a sixth
#                       of FRAMES each with SEED (default none)
#
# Each run prints its report with its seed; each seed and each fixture game the scenes it reached
# and the troops it fought; at the end the scenes the whole soak reached on the demo.
set -u
player=$1
demo=$2
tool=$3
frames=${4:-3000}
first_seed=${5:-1}
seed_count=${6:-1}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TORVEL_SETTINGS=$work/settings.ini
export HOME=$work XDG_PICTURES_DIR=$work/pictures  # F8 is never pressed, but keep any picture here

# The words of the runs' report lines that start with PREFIX, each once, sorted.
report_words() {  # report_words PREFIX FILE
  sed -n "s/^seed [0-9]*: $1//p" "$2" | tr ' ' '\n' | sed '/^$/d' | sort -n | uniq | tr '\n' ' ' | sed 's/ $//'
}
# The scenes the runs of REPORT reached, in the order the player reports them.
scenes_reached() {  # scenes_reached REPORT
  local words=" $(report_words 'scenes reached: ' "$1") " scene list=""
  for scene in title field menu save load shop name battle gameover debug; do
    case "$words" in *" $scene "*) list="$list $scene" ;; esac
  done
  echo "${list# }"
}

# soak GAME FRAMES SEED REPORT [POSITIONAL...]: plays GAME until FRAMES frames are done, the
# runs' report lines (prefixed with their seed) going to REPORT and to standard output.
soak() {
  local game=$1 left=$2 seed=$3 report=$4
  shift 4
  local runs=0 limit status done_frames
  : > "$report"
  while [ "$left" -gt 0 ]; do
    runs=$((runs + 1))
    if [ "$runs" -gt 200 ]; then echo "FAIL: the game kept ending at once"; exit 1; fi
    # A hang: slower than 20 frames a second, after two minutes for the start.
    limit=$((left / 20 + 120))
    timeout --kill-after=10 "$limit" "$player" --headless --game "$game" --random-input "$seed" --frames "$left" \
      -- "$@" > "$work/out.txt" 2> "$work/err.txt"
    status=$?
    sed "s/^/seed $seed: /" "$work/out.txt" | tee -a "$report"
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
      echo "FAIL: seed $seed hung (no end within $limit s)"; cat "$work/err.txt"; exit 1
    fi
    if [ "$status" -ne 0 ] || grep -q "Sanitizer\|runtime error:\|LeakSanitizer" "$work/err.txt"; then
      echo "FAIL: seed $seed ended with status $status"; cat "$work/err.txt"; exit 1
    fi
    done_frames=$(sed -n 's/^random input: \([0-9]*\) frames.*/\1/p' "$work/out.txt")
    if [ -z "$done_frames" ]; then echo "FAIL: seed $seed gave no frame count"; exit 1; fi
    left=$((left - done_frames))
    seed=$((seed + 1000))
  done
}

summary() {  # summary WHAT REPORT
  echo "$1 reached: $(scenes_reached "$2"); troops fought: $(report_words 'battles fought: troops ' "$2")"
}

: > "$work/all.txt"
for ((n = 0; n < seed_count; ++n)); do
  seed=$((first_seed + n))
  rm -rf "$work/game"
  cp -r "$demo" "$work/game"
  # Each seed starts with no saves, whatever a run by hand may have left in the demo's folder.
  rm -f "$work"/game/[Ss][Aa][Vv][Ee]*.[Ll][Ss][Dd]
  if [ $((n % 2)) -eq 0 ]; then mode=(STJMBPCW); label="test play"; else mode=(); label="normal start"; fi
  soak "$work/game" "$frames" "$seed" "$work/seed.txt" "${mode[@]}"
  summary "seed $seed ($label)" "$work/seed.txt"
  cat "$work/seed.txt" >> "$work/all.txt"
done

for troop in ${SOAK_BATTLE_TESTS:-}; do
  soak "$work/game" $((frames / 12)) "$first_seed" "$work/battle.txt" BattleTest HideTitle Window "$troop" 0 0 0
  summary "battle test of troop $troop (seed $first_seed)" "$work/battle.txt"
  cat "$work/battle.txt" >> "$work/all.txt"
done

for fixture in ${SOAK_FIXTURES:-}; do
  rm -rf "$work/fixture"
  bash "$here/build_fixture_game.sh" "$fixture" "$work/fixture" "$demo" "$tool" || exit 1
  soak "$work/fixture" $((frames / 6)) "$first_seed" "$work/fixture.txt" STJMBPCW
  summary "fixture $fixture (seed $first_seed, test play)" "$work/fixture.txt"
done

summary "the demo in the whole soak" "$work/all.txt"
reached=" $(scenes_reached "$work/all.txt") "
troops=" $(report_words 'battles fought: troops ' "$work/all.txt") "
missing=""
for scene in ${SOAK_REQUIRE:-title field}; do
  case "$reached" in *" $scene "*) ;; *) missing="$missing $scene" ;; esac
done
for troop in ${SOAK_REQUIRE_TROOPS:-}; do
  case "$troops" in *" $troop "*) ;; *) missing="$missing troop-$troop" ;; esac
done
if [ -n "$missing" ]; then echo "FAIL: never reached on the demo:$missing"; exit 1; fi
echo "soak passed: $frames frames for each of $seed_count seed(s)"
