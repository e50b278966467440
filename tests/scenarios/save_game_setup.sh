# Sourced by scenarios on the small game of tests/fixtures/save_game. Expects `demo` and `tool`
# set; makes the scratch folder and checks of scratch_and_checks.sh, with the game built into
# `$work/game` by build_save_game.sh.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/scratch_and_checks.sh"

game=$work/game
bash "$here/build_save_game.sh" "$game" "$demo" "$tool" || exit 1
