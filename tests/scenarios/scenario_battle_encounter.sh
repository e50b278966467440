#!/usr/bin/env bash
# A random encounter on the demo's coast played to victory with
# tests/golden/battle_scenarios/encounter.txt: the battle starts with its transition and music,
# Ana attacks, Bram casts Flame, the slimes fade as they fall, the victory shows the rewards and
# the party is back on the coast. The input's checks and golden pictures decide the battle; the
# saves at the end and just before the encounter show the experience that was gained, and the
# mix shows that the battle music is heard. With --rebaseline as a fourth argument the golden
# pictures are written anew instead of compared.
set -u
player=$1
demo=$2
tool=$3
here=$(cd "$(dirname "$0")" && pwd)
golden=$here/../golden/battle_scenarios
input=$golden/encounter.txt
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
play() {  # play INPUT FRAMES [OPTIONS...]
  local script=$1 frames=$2; shift 2
  cp -r "$demo" "$work/game-$frames"
  "$player" --headless --game "$work/game-$frames" --seed 1 --frames "$frames" --input "$script" "$@"
}

if [ "${4:-}" = "--rebaseline" ]; then
  grep -v 'expect picture' "$input" > "$work/plain.input"
  shots=()
  while read -r frame _ _ file; do
    shots+=(--screenshot "$frame:$golden/$file")
  done < <(grep 'expect picture' "$input")
  play "$work/plain.input" 2901 "${shots[@]}"
  echo "golden pictures written: ${#shots[@]} options"
  exit 0
fi

play "$input" 2901 --save-on-exit "$work/after.lsd" --audio-out "$work/mix.wav" 2> "$work/err.txt"
status=$?
check "the battle passes every check" test $status -eq 0
[ $status -eq 0 ] || cat "$work/err.txt"

# The same input up to the frame before the encounter.
awk '$1 < 1080 || /^#/' "$input" > "$work/before.input"
play "$work/before.input" 1079 --save-on-exit "$work/before.lsd" 2> /dev/null
check "the run up to the encounter passes" test $? -eq 0

figures() {  # figures SAVE: each actor's experience, then the battle and victory counts
  "$tool" dump "$1" | python3 -c '
import json, sys
save = json.load(sys.stdin)
party = save["GamePartyInfo"]
print(" ".join(str(a.get("Exp", 0)) for a in save["GameActors"][:2]), party.get("BattleCount", 0),
      party.get("VictoryCount", 0), party.get("Gold", 0))'
}
read -r ann_before bram_before battles_before wins_before gold_before < <(figures "$work/before.lsd")
read -r ann_after bram_after battles_after wins_after gold_after < <(figures "$work/after.lsd")
# Two slimes of 8 experience and 12 gold each; both heroes live and share the experience.
check "Ana gained 16 experience" test "$((ann_after - ann_before))" -eq 16
check "Bram gained 16 experience" test "$((bram_after - bram_before))" -eq 16
check "one battle and one victory were counted" test "$((battles_after - battles_before))-$((wins_after - wins_before))" = 1-1
check "the party found 24 gold" test "$((gold_after - gold_before))" -eq 24

# The battle music is heard while the slimes are fought (seconds 22 to 40; 48 kHz stereo, 16-bit).
loud() {  # loud FROM_SECOND TO_SECOND
  python3 - "$work/mix.wav" "$1" "$2" <<'PY'
import array, sys, wave
w = wave.open(sys.argv[1])
w.setpos(int(float(sys.argv[2]) * w.getframerate()))
samples = array.array("h", w.readframes(int((float(sys.argv[3]) - float(sys.argv[2])) * w.getframerate())))
sys.exit(0 if samples and max(abs(s) for s in samples) > 1000 else 1)
PY
}
check "the battle music plays" loud 22 40

echo "$passes passed, $failures failed"
test "$failures" -eq 0
