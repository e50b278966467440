#!/usr/bin/env bash
# The world in the whole program: the input script tests/golden/scenarios/world_walk.txt walks
# the hero of the scenario game into a wall tile and an event and pulls a lever whose switch
# turns another event's page; its checks and golden pictures decide the result.
exec bash "$(dirname "$0")/play_scenario_game.sh" "$1" "$2" "$3" world_walk.txt 500
