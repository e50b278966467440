#!/usr/bin/env bash
# Two events under the hero's start cell, both started by one press of the action button: each
# appends its digit to variable 10, the first after a wait, so the input script's check of 12
# shows that both ran, one after the other, in the map's list order.
exec bash "$(dirname "$0")/play_scenario_game.sh" "$1" "$2" "$3" events_one_press.txt 300 two_events_one_tile.json
