# Sourced by scenarios on the small game of tests/fixtures/save_game. Expects `player`, `demo` and
# `tool` set; makes a scratch folder `work` (removed on exit) with the game built into
# `$work/game` (data files from JSON, pictures from the demo), and `check NAME CONDITION...`
# counting `passes` and `failures`.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TORVEL_SETTINGS=$work/settings.ini
failures=0
passes=0
check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passes=$((passes + 1)); else echo "FAIL: $name"; failures=$((failures + 1)); fi
}

game=$work/game
mkdir -p "$game"
for json in "$root"/tests/fixtures/save_game/*.json; do
  "$tool" build "$json" -o "$game/$(basename "$json" .json)" || { echo "FAIL: building $json"; exit 1; }
done
for folder in System ChipSet CharSet Title FaceSet; do cp -r "$demo/$folder" "$game/"; done
printf '[TORVEL_RT]\nFullPackageFlag=1\nGameTitle=Save game\n' > "$game/TORVEL_RT.ini"
