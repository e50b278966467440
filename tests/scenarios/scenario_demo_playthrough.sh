#!/usr/bin/env bash
# The demo game played through headless with demo_playthrough.input: the title, the town with its
# people, chest, stall, inn, menu and save crystal, the coast, the boat, the spirit's scene and
# the generated cave; then back to the title, a load of the save, the sign by the road, a random
# encounter on the shore, the Stone Warden's battle with its battle events and the ending, which
# returns to the title. The input's expect lines check switches, variables, items, gold, the
# hero's place, the music and the pictures at each checkpoint (tests/golden/demo); the run stops
# with a report at the first check that fails.
# The game is played from a copy, so the save file lands in the scenario's own folder.
# With --rebaseline as a fourth argument the golden pictures are written anew instead of compared.
set -u
player=$1
demo=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
input=$here/demo_playthrough.input
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TORVEL_SETTINGS=$work/settings.ini
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share
failures=0
passes=0
check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passes=$((passes + 1)); else echo "FAIL: $name"; failures=$((failures + 1)); fi
}
last_frame=$(grep -v '^#' "$input" | awk 'NF { f = $1 } END { print f + 1 }')
play() {  # play GAME_COPY INPUT [OPTIONS...]
  local game=$1 script=$2; shift 2
  "$player" --headless --game "$game" --seed 1 --frames "$last_frame" --input "$script" "$@"
}

if [ "${4:-}" = "--rebaseline" ]; then
  cp -r "$demo" "$work/game"
  grep -v 'expect picture' "$input" > "$work/plain.input"
  shots=()
  while read -r frame _ _ file; do
    shots+=(--screenshot "$frame:$here/$file")
  done < <(grep 'expect picture' "$input")
  play "$work/game" "$work/plain.input" "${shots[@]}"
  echo "golden pictures written: ${#shots[@]} options"
  exit 0
fi

cp -r "$demo" "$work/game"
play "$work/game" "$input" 2> "$work/err.txt"
status=$?
check "the play-through passes every check" test $status -eq 0
[ $status -eq 0 ] || cat "$work/err.txt"
check "the crystal wrote save slot 1 into the game folder" test -s "$work/game/Save01.lsd"

# The same run again from a fresh copy: the same save, byte for byte (fixed seed, virtual clock).
cp -r "$demo" "$work/again"
play "$work/again" "$input" --audio-out "$work/mix.wav" 2> /dev/null
check "a second run passes too" test $? -eq 0
check "a second run writes the same save" cmp -s "$work/game/Save01.lsd" "$work/again/Save01.lsd"

# The music is heard: the title (seconds 3 to 5), the town (20 to 30), the coast (66 to 70) and
# the cave (79.5 to 81.2) are not silent. (48 kHz stereo, 16-bit.)
loud() {  # loud FROM_SECOND TO_SECOND
  python3 - "$work/mix.wav" "$1" "$2" <<'PY'
import array, sys, wave
w = wave.open(sys.argv[1])
w.setpos(int(float(sys.argv[2]) * w.getframerate()))
samples = array.array("h", w.readframes(int((float(sys.argv[3]) - float(sys.argv[2])) * w.getframerate())))
sys.exit(0 if samples and max(abs(s) for s in samples) > 1000 else 1)
PY
}
check "the title music plays" loud 3 5
check "the town music plays" loud 20 30
check "the coast music plays" loud 66 70
check "the cave music plays" loud 79.5 81.2

echo "$passes passed, $failures failed"
test "$failures" -eq 0
