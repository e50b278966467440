# Sourced by scenarios on the small game of tests/fixtures/save_game. Expects `demo` and `tool`
# set; makes a scratch folder `work` (removed on exit) with the game built into `$work/game` by
# build_save_game.sh, and `check NAME CONDITION...` counting `passes` and `failures`.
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
bash "$here/build_save_game.sh" "$game" "$demo" "$tool" || exit 1
