#!/usr/bin/env bash
# Talking in the whole program: the input script tests/golden/scenarios/talk_choices.txt talks
# to the sage of the scenario game: a message with a face, a choice that sets a variable by its
# branch, number input, gold and an item; its checks and golden pictures decide the result.
exec bash "$(dirname "$0")/play_scenario_game.sh" "$1" "$2" "$3" talk_choices.txt 480
