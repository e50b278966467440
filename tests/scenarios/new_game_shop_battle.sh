#!/usr/bin/env bash
# A game new-game made, with a merchant and a slime keeper added to its map as the guide's command
# reference shows (a shop selling the potion, a battle with the slime group), played headless:
# the shop, then the battle, won by attacking until the slime's gold is the party's. Pictures of
# the shop's buy screen and of the battle's commands go to SHOP_PNG and BATTLE_PNG.
#   new_game_shop_battle.sh PLAYER DATA_TOOL GAME_FOLDER SCRATCH SHOP_PNG BATTLE_PNG
set -u
player=$1
tool=$2
game=$3
scratch=$4
"$tool" dump "$game/Map0001.lmu" > "$scratch/map.json" || exit 1
python3 - "$scratch/map.json" <<'EOF'
import json, sys
path = sys.argv[1]
game_map = json.load(open(path))
def person(event_id, name, x, y, command):
    page = {"Id": 1, "CharSetName": "People", "CharSetIndex": 2, "Trigger": 0, "Layer": 1,
            "Script": [command, {"code": 0, "indent": 0}]}
    return {"Id": event_id, "Name": name, "X": x, "Y": y, "Pages": [page]}
game_map["Map"]["Events"] += [
    person(3, "Merchant", 7, 8, {"code": 10720, "indent": 0, "params": [0, 0, 0, 0, 1]}),
    person(4, "Slime keeper", 9, 10, {"code": 10710, "indent": 0, "params": [0, 1, 0, 0, 0, 0, 0, 0, 1]}),
]
json.dump(game_map, open(path, "w"))
EOF
"$tool" build "$scratch/map.json" -o "$game/Map0001.lmu" > /dev/null || exit 1
{
  # New Game, one step left and Decision: the merchant's shop, its buy screen, and out again.
  printf '175 tap Decision\n300 expect scene field\n310 down Left\n312 up Left\n331 tap Decision\n'
  printf '380 expect scene shop\n400 tap Decision\n440 tap Escape\n470 tap Escape\n540 expect scene field\n'
  # Right, Down and Decision: the slime keeper's battle.
  printf '550 down Right\n552 up Right\n570 down Down\n572 up Down\n590 tap Decision\n700 expect scene battle\n'
  # Decision now and then: Fight, Attack, the slime, and the messages, until the battle is won.
  for frame in $(seq 700 25 2900); do echo "$frame tap Decision"; done
  printf '3000 expect scene field\n3000 expect gold 10\n'
} > "$scratch/shop-battle.txt"
"$player" --headless --game "$game" --seed 1 --frames 3000 --input "$scratch/shop-battle.txt" \
  --screenshot 430:"$5" --screenshot 910:"$6" > /dev/null
