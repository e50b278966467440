#!/usr/bin/env bash
# The soak: the demo game headless with random presses drawn from a seed (arrows held, Decision
# and Cancel taps, rarely F12), through whatever scenes the presses reach. Fails on a crash, a
# sanitizer report, a leak (in the sanitizer build) or a hang (the run must finish within its
# time limit). CTest runs a short soak; `make soak` runs an hour of game time (216,000 frames)
# in the sanitizer build.
#
#   scenario_soak_short.sh PLAYER DEMO_GAME DATA_TOOL [FRAMES [SEED]]
#
# A run that the game itself ends early (the title's shut down) is followed by another with the
# next seed until the frames are done, so the soak always covers all its frames. The game is
# played from a copy, so saves made on the way stay in the soak's own folder (and later runs of
# the same soak find them).
set -u
player=$1
demo=$2
frames=${4:-3000}
seed=${5:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TORVEL_SETTINGS=$work/settings.ini
export HOME=$work XDG_PICTURES_DIR=$work/pictures  # F8 is never pressed, but keep any picture here
cp -r "$demo" "$work/game"
left=$frames
runs=0
while [ "$left" -gt 0 ]; do
  runs=$((runs + 1))
  if [ "$runs" -gt 200 ]; then echo "FAIL: the game kept ending at once"; exit 1; fi
  # A hang: slower than 20 frames a second, after two minutes for the start.
  limit=$((left / 20 + 120))
  timeout --kill-after=10 "$limit" "$player" --headless --game "$work/game" --random-input "$seed" --frames "$left" \
    > "$work/out.txt" 2> "$work/err.txt"
  status=$?
  sed "s/^/seed $seed: /" "$work/out.txt"
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "FAIL: seed $seed hung (no end within $limit s)"; cat "$work/err.txt"; exit 1
  fi
  if [ "$status" -ne 0 ] || grep -q "Sanitizer\|runtime error:\|LeakSanitizer" "$work/err.txt"; then
    echo "FAIL: seed $seed ended with status $status"; cat "$work/err.txt"; exit 1
  fi
  done_frames=$(sed -n 's/^random input: \([0-9]*\) frames.*/\1/p' "$work/out.txt")
  if [ -z "$done_frames" ]; then echo "FAIL: seed $seed gave no frame count"; exit 1; fi
  left=$((left - done_frames))
  seed=$((seed + 1))
done
echo "soak passed: $frames frames in $runs run(s)"
