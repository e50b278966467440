#!/usr/bin/env bash
# --record writes the player's input as an input script with the run's seed; replaying that
# script headless gives the same pictures and the same state, with the seed read back from the
# script (the scenario game's lever also draws a random number). The recorder is the same code in
# a window and headless: a headless session is recorded here always; a session in a real window
# under Xvfb, driven by xdotool, when both are installed.
set -u
player=$1
demo=$2
tool=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/scratch_and_checks.sh"
game=$work/game
mkdir -p "$game"
for json in "$root"/tests/fixtures/scenario_game/*.json; do
  "$tool" build "$json" -o "$game/$(basename "$json" .json)" > /dev/null || exit 1
done
for folder in ChipSet CharSet FaceSet System; do cp -r "$demo/$folder" "$game/"; done
printf '[TORVEL_RT]\nFullPackageFlag=1\n' > "$game/TORVEL_RT.ini"
positional=(-- STJMBPCW HideTitle Window)
shots() { local prefix=$1; shift; for f in "$@"; do printf -- '--screenshot %s:%s/%s%s.png ' "$f" "$work" "$prefix" "$f"; done; }
# The state of two saves without their save times (a window's save carries the clock's).
same_state() {
  python3 - "$tool" "$1" "$2" <<'PY'
import json, subprocess, sys
def state(path):
    d = json.loads(subprocess.check_output([sys.argv[1], "dump", path]))
    d["SaveHeader"].pop("SaveTime", None)
    return d
sys.exit(state(sys.argv[2]) != state(sys.argv[3]))
PY
}

# A headless session: new game, walk down to the lever, pull it, walk right.
printf '40 tap Decision\n290 down Down\n330 up Down\n341 tap Decision\n360 down Right\n420 up Right\n' > "$work/session.txt"
"$player" --headless --game "$game" --seed 777 --frames 480 --input "$work/session.txt" --record "$work/rec.txt" \
  --save-on-exit "$work/original.lsd" $(shots o 200 345 480) "${positional[@]}"
check "recorded run exits 0" test $? -eq 0
check "the recording names the seed" grep -qx "# seed 777" "$work/rec.txt"
check "the recording holds the lever's press" grep -qx "341 down Decision" "$work/rec.txt"
check "the recording ends with the frame count" grep -qx "# 480 frames" "$work/rec.txt"

"$player" --headless --game "$game" --frames 480 --input "$work/rec.txt" --save-on-exit "$work/replay.lsd" \
  $(shots r 200 345 480) "${positional[@]}"
check "replay exits 0" test $? -eq 0
for f in 200 345 480; do check "replay shows frame $f as recorded" cmp -s "$work/o$f.png" "$work/r$f.png"; done
check "replay ends in the recorded state, seed included" cmp -s "$work/original.lsd" "$work/replay.lsd"
"$player" --headless --game "$game" --seed 1 --frames 480 --input "$work/rec.txt" --save-on-exit "$work/reseeded.lsd" \
  "${positional[@]}"
check "--seed wins over the recorded seed" test "$(cmp -s "$work/original.lsd" "$work/reseeded.lsd"; echo $?)" -ne 0

# A session in a real window: keys sent to the window while it runs at its own pace.
if command -v xvfb-run > /dev/null && command -v xdotool > /dev/null; then
  cat > "$work/window.sh" <<'SH'
player=$1; game=$2; work=$3
# In the sanitizer build the window's system libraries (the X and D-Bus clients SDL loads) keep
# allocations to the end that are not ours; leaks are checked in the headless runs.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
SDL_AUDIODRIVER=dummy "$player" --game "$game" --seed 4242 --frames 600 --record "$work/window.txt" \
  --save-on-exit "$work/window.lsd" -- STJMBPCW HideTitle Window &
pid=$!
win=$(xdotool search --sync --onlyvisible --name . | head -n 1)
xdotool windowfocus --sync "$win" 2> /dev/null
sleep 1.2; xdotool key space
sleep 2.5; xdotool keydown Down; sleep 0.7; xdotool keyup Down
sleep 0.3; xdotool key space
wait "$pid"
SH
  timeout 120 xvfb-run -a bash "$work/window.sh" "$player" "$game" "$work"
  check "window run exits 0" test $? -eq 0
  check "the window's recording names its seed" grep -qx "# seed 4242" "$work/window.txt"
  check "the window's recording holds the keys sent" grep -q "^[0-9]* down Down$" "$work/window.txt"
  "$player" --headless --game "$game" --frames 600 --input "$work/window.txt" --save-on-exit "$work/window-replay.lsd" \
    "${positional[@]}"
  check "headless replay of the window session exits 0" test $? -eq 0
  check "headless replay ends in the window session's state" same_state "$work/window.lsd" "$work/window-replay.lsd"
else
  echo "note: xvfb-run or xdotool missing, the window session is not recorded"
fi

echo "$passes passed, $failures failed"
test "$failures" -eq 0
