#!/usr/bin/env bash
# The debug scene in the whole program: the input script tests/golden/scenarios/debug_scene.txt
# opens it with F9 in a test play of the scenario game, turns a switch on and sets a variable,
# and the gate event takes its second page on the return; its checks and pictures decide.
exec bash "$(dirname "$0")/play_scenario_game.sh" "$1" "$2" "$3" debug_scene.txt 420
