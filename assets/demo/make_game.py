#!/usr/bin/env python3
"""Writes the JSON sources of the demo game "The Shore Crystal" (GAME_NAME: the title picture,
TORVEL_RT.ini's window caption and the map tree's root carry the same name).

The story: Ann and Bram wake in the town of Brookvale. The elder sends them across the sea to
the cave where a cursed crystal has woken the Stone Warden. They shop, rest, open a chest and
save, walk to the coast, sail the boat to the island, meet the spirit of the shore (a short
scene of rain, tint, flash and pictures), go down into a cave that is made anew on every visit,
defeat the Warden and see the ending, which returns to the title.

Writes TORVEL_RT.ldb.json, TORVEL_RT.lmt.json and Map0001-Map0003.lmu.json; `torvel-data build`
turns them into the game's data files (tools/CMakeLists.txt does that for the build).

Usage: make_game.py [OUTPUT_FOLDER]   (default: the folder of this script)
"""
import json
import os
import sys

from generate_world_art import AUTOTILES, TILES

GAME_NAME = "The Shore Crystal"

# ---------------------------------------------------------------- switches and variables

SW_INTRO, SW_CHEST, SW_SPIRIT, SW_WARDEN, SW_ELDER = 1, 2, 3, 4, 5
VAR_TALKS = 1

# ---------------------------------------------------------------- items, skills, troops

POTION, ETHER, SWORD, ARMOUR, STAFF, ROBE = 1, 2, 3, 4, 5, 6
HEAL, FLAME, CLEAVE = 1, 2, 3

# The heroes' own sprite sheet and faces: Ann in the first cell, Bram in the second.
HERO_SPRITES, HERO_FACES = "Heroes", "Heroes"
ANN_FACE, BRAM_FACE = 0, 1

# ---------------------------------------------------------------- script lines


def line(code, params=(), text="", indent=0):
    entry = {"code": code, "indent": indent}
    if text:
        entry["text"] = text
    if params:
        entry["params"] = list(params)
    return entry


def message(lines, indent=0):
    out = [line(10110, [], lines[0], indent)]
    out += [line(20110, [], more, indent) for more in lines[1:]]
    return out


def face(name="Faces", index=0, right=0, indent=0):
    return [line(10130, [index, right, 0], name, indent)]


def no_face(indent=0):
    return [line(10130, [0, 0, 0], "", indent)]


def choices(options, cancel, bodies, indent=0):
    """Show choices with one body per option; the cancel case (4) comes last when cancel is 5."""
    out = [line(10140, [cancel], "/".join(options), indent)]
    for index, body in enumerate(bodies):
        case = 4 if (cancel == 5 and index == len(options)) else index
        out.append(line(20140, [case], options[index] if index < len(options) else "", indent))
        out += body
        out.append(line(10, [], "", indent + 1))
    out.append(line(20141, [], "", indent))
    return out


def switch(number, on=True, indent=0):
    return [line(10210, [0, number, number, 0 if on else 1], "", indent)]


def add_variable(number, value, indent=0):
    return [line(10220, [0, number, number, 1, 0, value, 0], "", indent)]


def gain_item(item, count, indent=0):
    return [line(10320, [0, 0, item, 0, count], "", indent)]


def gain_gold(amount, indent=0):
    return [line(10310, [0, 0, amount], "", indent)]


def sound(name, volume=100, indent=0):
    return [line(11550, [volume, 100, 50], name, indent)]


def music(name, fade=0, indent=0):
    return [line(11510, [fade, 100, 100, 50], name, indent)]


def wait(tenths, indent=0):
    return [line(11410, [tenths], "", indent)]


def teleport(map_id, x, y, direction=0, indent=0):
    return [line(10810, [map_id, x, y, direction], "", indent)]


def end(indent=0):
    return [line(0, [], "", indent)]


# ---------------------------------------------------------------- tiles and maps

# Passage flags of the lower tile kinds (162) and the upper tiles (144).
BLOCKED, OPEN, ABOVE_OPEN, COUNTER = 0, 15, 31, 0x40


def lower_flags():
    flags = [OPEN] * 162
    for kind in range(6):
        flags[kind] = BLOCKED                      # water and animated tiles
    flags[6 + AUTOTILES["rock"]] = BLOCKED
    for name in ("wall", "roof_red", "eave_red", "door", "wall_window", "cave_wall",
                 "roof_blue", "eave_blue"):
        flags[18 + TILES[name]] = BLOCKED
    return flags


def upper_flags():
    flags = [ABOVE_OPEN] * 144
    for name in ("tree", "fence", "well", "shop_sign", "inn_sign", "cave_rock", "stalagmite",
                 "barrel", "lamp"):
        flags[TILES[name]] = BLOCKED
    flags[TILES["flowers"]] = OPEN
    flags[TILES["cave_mouth"]] = OPEN
    flags[TILES["counter"]] = COUNTER
    return flags


TERRAIN_GRASS, TERRAIN_SEA, TERRAIN_CAVE, TERRAIN_TOWN = 1, 2, 3, 4


def terrains():
    ids = [TERRAIN_GRASS] * 162
    for kind in range(3):
        ids[kind] = TERRAIN_SEA
    for name in ("rock", "cave"):
        ids[6 + AUTOTILES[name]] = TERRAIN_CAVE
    for name in ("cave_wall", "cave_floor", "cave_floor_b", "cave_floor_c", "stairs"):
        ids[18 + TILES[name]] = TERRAIN_CAVE
    for name in ("plaza", "floor_wood", "bridge"):
        ids[18 + TILES[name]] = TERRAIN_TOWN
    return ids


def autotile(name):
    return 4000 + 50 * AUTOTILES[name]


def lower(name):
    return 5000 + TILES[name]


def upper(name):
    return 10000 + TILES[name]


# Map legend: character -> (lower tile, upper tile). Autotiles and water get their shapes below.
LEGEND = {
    ".": (autotile("grass"), 10000), ":": (autotile("path"), 10000), ",": (autotile("sand"), 10000),
    "~": (0, 10000), "T": (autotile("grass"), upper("tree")), "f": (autotile("grass"), upper("flowers")),
    "F": (autotile("grass"), upper("fence")), "O": (autotile("grass"), upper("well")),
    "L": (autotile("grass"), upper("lamp")), "X": (lower("plaza"), upper("barrel")),
    "#": (lower("wall"), 10000), "W": (lower("wall_window"), 10000), "D": (lower("door"), 10000),
    "S": (lower("wall"), upper("shop_sign")), "I": (lower("wall"), upper("inn_sign")),
    "R": (lower("roof_red"), 10000), "r": (lower("eave_red"), 10000),
    "B": (lower("roof_blue"), 10000), "b": (lower("eave_blue"), 10000),
    "p": (lower("plaza"), 10000),
    # The floor of the stall and of the inn, with the counter standing on it.
    "w": (lower("floor_wood"), 10000), "C": (lower("floor_wood"), upper("counter")),
    "=": (lower("bridge"), 10000), "^": (autotile("grass"), upper("treetop")),
    "M": (autotile("rock"), upper("cave_mouth")), "%": (autotile("rock"), 10000),
}


def shape_of_mask(mask):
    ul, ur, lr, ll = (mask >> 0) & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1
    left, up, right, down = (mask >> 4) & 1, (mask >> 5) & 1, (mask >> 6) & 1, (mask >> 7) & 1
    edges = (left, up, right, down)
    table = {
        (0, 0, 0, 0): mask & 15, (1, 0, 0, 0): 16 + ur + 2 * lr, (0, 1, 0, 0): 20 + lr + 2 * ll,
        (0, 0, 1, 0): 24 + ll + 2 * ul, (0, 0, 0, 1): 28 + ul + 2 * ur, (1, 0, 1, 0): 32,
        (0, 1, 0, 1): 33, (1, 1, 0, 0): 34 + lr, (0, 1, 1, 0): 36 + ll, (0, 0, 1, 1): 38 + ul,
        (1, 0, 0, 1): 40 + ur, (1, 1, 1, 0): 42, (1, 1, 0, 1): 43, (1, 0, 1, 1): 44,
        (0, 1, 1, 1): 45, (1, 1, 1, 1): 46,
    }
    return table[edges]


def fit_shapes(cells, width, height):
    """Gives every autotile and water cell the shape that joins it to its neighbours of the same
    kind; cells outside the map count as the same kind."""
    def kind(x, y):
        if not (0 <= x < width and 0 <= y < height):
            return None
        tile = cells[y * width + x]
        return tile // 1000 if tile < 3000 else (tile - 4000) // 50 + 100 if tile < 5000 else -1

    out = list(cells)
    neighbours = [(-1, -1, 1), (1, -1, 2), (1, 1, 4), (-1, 1, 8), (-1, 0, 16), (0, -1, 32),
                  (1, 0, 64), (0, 1, 128)]
    for y in range(height):
        for x in range(width):
            tile = cells[y * width + x]
            if tile >= 5000 or 3000 <= tile < 4000:
                continue
            own = kind(x, y)
            mask = 0
            for dx, dy, bit in neighbours:
                other = kind(x + dx, y + dy)
                if other is not None and other != own:
                    mask |= bit
            out[y * width + x] = tile + shape_of_mask(mask)
    return out


def layers(rows):
    height, width = len(rows), len(rows[0])
    assert all(len(row) == width for row in rows), "map rows differ in length"
    lows = [LEGEND[ch][0] for row in rows for ch in row]
    ups = [LEGEND[ch][1] for row in rows for ch in row]
    return width, height, fit_shapes(lows, width, height), ups


def page(script=None, sprite="", index=0, trigger=0, layer=1, facing=2, condition=None,
         move_type=0, animation=0, frequency=3, **extra):
    entry = {"Id": 1}
    if condition:
        entry["Condition"] = condition
    if sprite:
        entry["CharSetName"] = sprite
    entry["CharSetIndex"] = index
    entry["Facing"] = facing
    entry.update({"MoveType": move_type, "MoveFrequency": frequency, "Trigger": trigger,
                  "Layer": layer, "AnimationType": animation})
    entry.update(extra)
    entry["Script"] = (script or []) + end()
    return entry


def when_switch(number):
    return {"Flags": 1, "SwitchA": number}


def event(number, name, x, y, pages):
    for i, p in enumerate(pages):
        p["Id"] = i + 1
    return {"Id": number, "Name": name, "X": x, "Y": y, "Pages": pages}


def map_unit(rows, events, chipset=1, **settings):
    width, height, low, up = layers(rows)
    record = {"ChipSetId": chipset, "Width": width, "Height": height}
    record.update(settings)
    record.update({"LowerLayer": low, "UpperLayer": up, "Events": events})
    return {"format": "mapunit", "Map": record}


# ---------------------------------------------------------------- the town

TOWN = [
    "TTTTTTTTTTTTTTTTTTTT",
    "T.RRRRR....BBBBB..fT",
    "T.rrrrr....bbbbb...T",
    "T.#S#W#....#W#I#.O.T",
    "T.wwwww....wwwww...T",
    "T.wwCww....wwCww...T",
    "T...::::::::::::...T",
    "T..f....:.......f..T",
    "T.......:.......L..T",
    "T..F....:....ff....T",
    "T..F....:..........T",
    "T..F....:.....^^...T",
    "Tff.....:..........T",
    "T.......:.....f....T",
    "TTTTTTTT:TTTTTTTTTTT",
]
TOWN_START = (8, 12)


def town_events():
    intro = event(1, "Intro", 1, 13, [
        page(face(HERO_FACES, BRAM_FACE) + message([
            "Ann, wake up! The elder is calling", "for you. Something is wrong out",
            "by the sea..."]) + no_face() + message(["First, tell me your name."]) +
            [line(10740, [1, 0, 1])] + switch(SW_INTRO) + music("Town"),
            trigger=3, layer=0),
        page(condition=when_switch(SW_INTRO), layer=0),
    ])
    shop = event(2, "Shopkeeper", 4, 4, [page(
        face("Faces", 4) + message(["Potions, swords, armour! Have a look."]) + no_face() +
        [line(10720, [0, 0, 0, 0, POTION, ETHER, SWORD, ARMOUR, STAFF, ROBE])],
        sprite="People", index=4)])
    inn = event(3, "Innkeeper", 13, 4, [page(
        [line(10730, [0, 10]), line(20730, [], "", 0)] +
        face("Faces", 5, indent=1) + message(["Good morning! Safe travels."], indent=1) +
        no_face(indent=1) + [line(10, [], "", 1), line(20731, [], "", 0)] +
        message(["Come back when you are tired."], indent=1) + [line(10, [], "", 1),
                                                                 line(20732, [], "", 0)],
        sprite="People", index=5)])
    elder_talk = face("Faces", 2) + message([
        "\\N[1], the crystal in the island cave", "has woken the Stone Warden. Take the",
        "boat south of town and stop it."]) + add_variable(VAR_TALKS, 1)
    elder_ask = choices(["How do I get there?", "What is the Warden?", "I am ready."], 3, [
        message(["Walk south to the coast. The boat", "waits at the end of the path."], 1),
        message(["A guardian of stone, old as the", "hills. Strike hard and heal often."], 1),
        message(["Good luck. The whole town is", "counting on you."], 1) + switch(SW_ELDER, indent=1),
    ])
    elder = event(4, "Elder", 6, 9, [page(elder_talk + elder_ask + no_face(),
                                         sprite="People", index=2)])
    girl = event(5, "Mira", 14, 10, [page(
        face("Faces", 1) + message(["Did you hear? Bats in the cave and", "slimes on the coast!",
                                    "Potions are cheap at the stall."]) + no_face(),
        sprite="People", index=1, move_type=0)])
    chest = event(6, "Chest", 2, 8, [
        page(sound("Chest") + switch(SW_CHEST) + gain_item(POTION, 2) + gain_gold(50) +
             message(["Found 2 Potions and 50 gold!"]), sprite="Objects", index=0, facing=2,
             animation=4),
        page(message(["The chest is empty."]), condition=when_switch(SW_CHEST), sprite="Objects",
             index=0, facing=1, animation=4),
    ])
    sign = event(7, "Sign", 10, 7, [page(
        message(["Brookvale", "South: the coast road."]), sprite="Objects", index=2, animation=4)])
    crystal = event(8, "Save crystal", 17, 8, [page(
        message(["A warm light. Record your journey?"]) +
        choices(["Save", "Not now"], 2, [[line(11910, [], "", 1)], []]),
        sprite="Objects", index=1, animation=1)])
    exit_south = event(9, "To the coast", 8, 14, [page(teleport(2, 10, 1, 3), trigger=1, layer=0)])
    return [intro, shop, inn, elder, girl, chest, sign, crystal, exit_south]


# ---------------------------------------------------------------- the coast and the island

COAST = [
    "TTTTTTTTTT:TTTTTTTTTTTTT",
    "T..f......:......f.....T",
    "T.........:........T...T",
    "T...T.....:............T",
    "T.........:.....f......T",
    "T,,,,,,,,,:,,,,,,,,,,,,T",
    "~,,,,,,,,,:,,,,,,,,,,,,~",
    "~~~~~~~~~~=~~~~~~~~~~~~~",
    "~~~~~~~~~~~~~~~~~~~~~~~~",
    "~~~~~~~~~~~~~~~~~~~~~~~~",
    "~~~~~~~~~~~~~~~~~~~~~~~~",
    "~~~~~~~~,,,,,,,~~~~~~~~~",
    "~~~~~~~,,,,,,,,,~~~~~~~~",
    "~~~~~~~,,.ppp.,,~~~~~~~~",
    "~~~~~~~,T.ppp.T,~~~~~~~~",
    "~~~~~~~,%%%M%%%,~~~~~~~~",
    "~~~~~~~~%%%%%%%~~~~~~~~~",
    "~~~~~~~~~~~~~~~~~~~~~~~~",
]
BOAT_START = (10, 8)


def coast_events():
    back = event(1, "To town", 10, 0, [page(teleport(1, 8, 13, 1), trigger=1, layer=0)])
    fisher = event(2, "Fisher", 13, 6, [page(
        face("Faces", 6) + message(["The boat is yours. Face it and press", "the action key to sail."]) +
        no_face(), sprite="People", index=6, facing=3)])
    spirit_scene = (
        [line(11530)] + music("(OFF)") + [line(11070, [1, 1])] +
        [line(11030, [60, 60, 110, 80, 20, 1])] +
        [line(11110, [1, 0, 160, 70, 0, 100, 100, 1, 100, 100, 100, 100, 0, 0, 100], "Moon")] +
        [line(11120, [1, 0, 160, 70, 0, 100, 0, 1, 100, 100, 100, 100, 0, 0, 20, 1, 0])] +
        sound("Thunder") + [line(11040, [31, 31, 31, 31, 5, 1, 0])] +
        [line(11110, [2, 0, 160, 140, 0, 100, 20, 1, 100, 100, 100, 100, 2, 4, 20], "Spirit")] +
        message(["I am the spirit of the shore.", "The Warden sleeps below. Go, and",
                 "bring the light back to the crystal."]) +
        [line(11130, [2]), line(11130, [1]), line(11070, [0, 0])] +
        [line(11030, [100, 100, 100, 100, 10, 1])] + [line(11540)] + switch(SW_SPIRIT))
    spirit = event(3, "Spirit", 10, 13, [page(spirit_scene, trigger=1, layer=0),
                                          page(condition=when_switch(SW_SPIRIT), layer=0)])
    cave = event(4, "Cave mouth", 11, 15, [page(teleport(3, *CAVE_ARRIVAL, 3), trigger=1, layer=0)])
    return [back, fisher, spirit, cave]


# ---------------------------------------------------------------- the cave (generated)

CAVE_SIZE = (30, 22)
# The crystal stands a few steps from the way in: the generator digs a room around every event
# and around the arrival cell, and rooms this close always share the row between them.
CAVE_ARRIVAL = (4, 4)
WARDEN_X, WARDEN_Y = 9, 4


def cave_unit():
    width, height = CAVE_SIZE
    rows = ["%" * width] * height
    stairs = event(1, "Way out", 4, 3, [page(teleport(2, 11, 14, 3), sprite="", index=TILES["cave_mouth"],
                                             trigger=1, layer=0)])
    victory = (switch(SW_WARDEN, indent=1) + music("Victory", indent=1) +
               face(HERO_FACES, ANN_FACE, indent=1) +
               message(["The crystal glows again. We did it!"], indent=1) +
               face(HERO_FACES, BRAM_FACE, indent=1) +
               message(["Let's go home, \\N[1]."], indent=1) + no_face(indent=1) +
               [line(11010, [0], "", 1)] +
               [line(11110, [1, 0, 160, 120, 0, 100, 0, 1, 100, 100, 100, 100, 0, 0, 0], "TheEnd", 1)] +
               music("Title", indent=1) + [line(11020, [0], "", 1)] +
               message(["Thank you for playing!"], indent=1) +
               [line(11410, [0, 1], "", 1), line(11130, [1], "", 1), line(12510, [], "", 1),
                line(10, [], "", 1)])
    boss_script = (message(["A cold light pulses in the crystal.", "The ground begins to shake..."]) +
                   [line(11050, [5, 5, 10, 1])] +
                   [line(10710, [0, 3, 0, 0, 0, 0, 0, 0, 1]), line(20710, [], "", 0)] + victory +
                   [line(20713, [], "", 0)])
    warden = event(2, "Cursed crystal", WARDEN_X, WARDEN_Y, [
        page(boss_script, sprite="Objects", index=1, animation=1),
        page(message(["The crystal shines softly."]), condition=when_switch(SW_WARDEN),
             sprite="Objects", index=1, animation=1),
    ])
    unit = map_unit(rows, [stairs, warden], Generate=1, GeneratorMode=1, GeneratorSizeX=6,
                    GeneratorSizeY=4, GeneratorTallWalls=0,
                    GeneratorTiles=[autotile("rock"), lower("cave_wall"), lower("cave_wall"),
                                    lower("cave_floor"), lower("cave_floor_b"), lower("cave_floor_c")] +
                    [upper("cave_rock")] * 4 + [upper("stalagmite")] * 4 + [upper("cave_rock")] * 4)
    return unit


# ---------------------------------------------------------------- the database


CAVE_BACKDROP = "Cave"


def animation(number, name, picture, sound, flash):
    """Five cells of the picture shown one after the other, two frames each, with a sound and a
    flash of the target on the first frame."""
    frames = [{"Id": i + 1, "Cells": [{"Id": 1, "CellIndex": i // 2, "Zoom": 100 + 10 * (i % 2)}]}
              for i in range(10)]
    timing = {"Id": 1, "Frame": 1, "Sound": sound_record(sound), "FlashScope": 1,
              "FlashRed": flash[0], "FlashGreen": flash[1], "FlashBlue": flash[2], "FlashPower": 20}
    return {"Id": number, "Name": name, "PictureName": picture, "Timings": [timing], "Frames": frames}


def sound_record(name, volume=80):
    return {"Name": name, "Volume": volume}


def music_record(name, volume=80):
    return {"Name": name, "Volume": volume}


# The battle status of the alternative type writes max HP as "/%4d" right up to where the MP
# abbreviation starts, so a two-letter "MP" would run into the last digit ("111MP"): the
# abbreviation keeps a blank in front of one letter.
MP_SHORT = " M"

VOCABULARY = {
    "Term2": "You strike first!", "Term4": "No way out!", "Term5": "Victory!",
    "Term6": "The party has fallen...", "Term7": "experience gained.", "Term8": "Found",
    "Term9": "!", "Term10": " found!", "Term36": "reached!", "Term37": " learned!",
    "Term38": "Monsters appear!", "Term39": "Miss",
    "Shop0Text1": "Welcome to the stall!", "Shop0Text2": "Anything else?", "Shop0Text3": "Buy",
    "Shop0Text4": "Sell", "Shop0Text5": "Leave", "Shop0Text6": "What will you buy?",
    "Shop0Text7": "How many?", "Shop0Text8": "Thank you!", "Shop0Text9": "What will you sell?",
    "Shop0Text10": "How many?", "Shop0Text11": "A fair deal.",
    "Inn0Text1": "A night's rest is ", "Inn0Text2": ".", "Inn0Text3": "Will you stay?",
    "Inn0Text4": "Stay", "Inn0Text5": "Not now",
    "Term92": "Held", "Term93": "Worn", "Term95": "G",
    "Term101": "Fight", "Term102": "Auto", "Term103": "Run",
    "Term106": "Items", "Term107": "Skills", "Term108": "Equip", "Term110": "Save",
    "Term112": "Quit", "Term114": "New Game", "Term115": "Load Game", "Term117": "Shut Down",
    "Term118": "Status", "Term119": "Row", "Term120": "Order", "Term121": "Wait On",
    "Term122": "Wait Off", "Term123": "Level", "Term124": "HP", "Term125": "MP",
    "Term126": "Normal", "Term127": "Exp", "Term128": "L", "Term129": "HP", "Term130": MP_SHORT,
    "Term131": "MP", "Term132": "Attack", "Term133": "Defence", "Term134": "Spirit",
    "Term135": "Speed", "Term136": "Weapon", "Term137": "Shield", "Term138": "Armour",
    "Term139": "Helmet", "Term140": "Accessory", "Term146": "Save to which slot?",
    "Term147": "Load which slot?", "Term148": "File", "Term151": "Return to the title?",
    "Term152": "Yes", "Term153": "No",
}


# Battle commands of every actor and class: attack, skills, defend, item, run; -1 ends the list.
BATTLE_COMMANDS = [1, 2, 3, 4, 5, -1, -1]
POSE_NAMES = ["Idle Stance", "Right Hand", "Left Hand", "Skill", "Dead", "Damage", "Bad Status",
              "Defend", "Walking Left", "Walking Right", "Victory", "Item"]


def battle_layout():
    """The alternative battle type: the party's Fight, Auto and Run first, HP and MP in the status.
    The time gauges lie between the status window's back and its text (chunk 24), so they never
    strike through the MP figures."""
    return {"BattleType": 1, "TranslucentWindows": 1,
            "Commands": [{"Id": 1, "Name": "Attack", "Type": 0}, {"Id": 2, "Name": "Skills", "Type": 1},
                         {"Id": 3, "Name": "Defend", "Type": 3}, {"Id": 4, "Name": "Items", "Type": 4},
                         {"Id": 5, "Name": "Run", "Type": 5}]}


ANN_BATTLER, BRAM_BATTLER = 1, 2


def battler_animations():
    """Each hero's twelve pose strips, one row each of their BattleCharSet picture, and the sword."""
    def battler(number, name, picture):
        poses = [{"Id": i + 1, "Name": pose, "FileName": picture, "Row": i} for i, pose in enumerate(POSE_NAMES)]
        return {"Id": number, "Name": name, "Poses": poses,
                "Weapons": [{"Id": 1, "Name": "Sword", "FileName": "Sword", "Row": 0}]}
    return [battler(ANN_BATTLER, "Swordswoman", "Swordswoman"), battler(BRAM_BATTLER, "Healer", "Healer")]


def figures(first, growth):
    """A parameter table rising in a straight line: `first` holds the level-1 values and `growth`
    the gain per level of max HP, max MP, attack, defence, spirit and agility."""
    caps = (9999, 999, 999, 999, 999, 999)
    return [min(caps[row], first[row] + growth[row] * (level - 1)) for row in range(6) for level in range(1, 100)]


# Ann fights in front: much HP, strong blows, little MP. Bram heals from behind: less HP and
# attack, much MP and spirit.
SWORDSWOMAN_FIGURES = figures((60, 8, 18, 14, 8, 12), (36, 4, 6, 5, 3, 5))
HEALER_FIGURES = figures((42, 26, 10, 10, 16, 10), (24, 11, 3, 3, 7, 4))


def database():
    actors = [
        {"Id": 1, "Name": "Ann", "Title": "Swordswoman", "CharSetName": HERO_SPRITES, "CharSetIndex": 0,
         "InitialLevel": 3, "FaceName": HERO_FACES, "FaceIndex": ANN_FACE, "Parameters": SWORDSWOMAN_FIGURES,
         "ClassId": 1, "InitialEquipment": [SWORD, 0, 0, 0, 0], "BattlerAnimation": ANN_BATTLER,
         "Learning": [{"Id": 1, "Level": 1, "SkillId": CLEAVE}]},
        {"Id": 2, "Name": "Bram", "Title": "Healer", "CharSetName": HERO_SPRITES, "CharSetIndex": 1,
         "InitialLevel": 3, "FaceName": HERO_FACES, "FaceIndex": BRAM_FACE, "Parameters": HEALER_FIGURES,
         "ClassId": 2, "InitialEquipment": [STAFF, 0, ROBE, 0, 0], "BattleX": 240, "BattleY": 150,
         "BattlerAnimation": BRAM_BATTLER,
         "Learning": [{"Id": 1, "Level": 1, "SkillId": HEAL}, {"Id": 2, "Level": 1, "SkillId": FLAME}]},
    ]
    for actor in actors:
        actor["BattleCommands"] = BATTLE_COMMANDS
    classes = [{"Id": 1, "Name": "Fighter", "Parameters": SWORDSWOMAN_FIGURES, "BattleCommands": BATTLE_COMMANDS},
               {"Id": 2, "Name": "Healer", "Parameters": HEALER_FIGURES, "BattleCommands": BATTLE_COMMANDS}]
    skills = [
        {"Id": HEAL, "Name": "Heal", "Description": "Restores an ally's HP.", "UseMessage1": " casts Heal!",
         "MpCost": 4, "Scope": 3, "Sound": sound_record("Heal"), "AnimationId": 3, "UsableOnMap": 1, "MagicalRate": 3,
         "Power": 40, "AffectsHp": 1, "Variance": 2},
        {"Id": FLAME, "Name": "Flame", "Description": "Burns one enemy.", "UseMessage1": " casts Flame!",
         "MpCost": 5, "Scope": 0, "AnimationId": 2, "MagicalRate": 5, "Power": 30, "AffectsHp": 1, "Variance": 3},
        {"Id": CLEAVE, "Name": "Cleave", "Description": "A swing that hits every enemy.",
         "UseMessage1": " cleaves!", "MpCost": 6, "Scope": 1, "PhysicalRate": 10, "Power": 20,
         "AffectsHp": 1, "Variance": 4},
    ]
    items = [
        {"Id": POTION, "Name": "Potion", "Description": "Restores 60 HP.", "Type": 6, "Price": 20,
         "HpAmount": 60},
        {"Id": ETHER, "Name": "Ether", "Description": "Restores 20 MP.", "Type": 6, "Price": 60,
         "MpAmount": 20},
        {"Id": SWORD, "Name": "Iron Sword", "Description": "A plain, sharp sword.", "Type": 1,
         "Price": 120, "AttackBonus": 12, "HitRate": 95,
         # Ann steps forward and swings the sword graphic of her battler set.
         "BattleMotion": [{"Id": 1, "WeaponIndex": 0, "Movement": 1}]},
        {"Id": ARMOUR, "Name": "Leather Armour", "Description": "Light armour of hard leather.",
         "Type": 3, "Price": 90, "DefenceBonus": 8},
        {"Id": STAFF, "Name": "Oak Staff", "Description": "Raises the spirit.", "Type": 1,
         "Price": 80, "AttackBonus": 4, "SpiritBonus": 6},
        {"Id": ROBE, "Name": "Wool Robe", "Description": "Warm and light.", "Type": 3, "Price": 60,
         "DefenceBonus": 4, "SpiritBonus": 2},
    ]
    monsters = [
        {"Id": 1, "Name": "Slime", "PictureName": "Slime", "MaxHp": 40, "MaxMp": 0, "Attack": 18,
         "Defence": 8, "Spirit": 5, "Agility": 12, "Exp": 8, "Gold": 12, "DropItem": POTION, "DropChance": 20},
        {"Id": 2, "Name": "Bat", "PictureName": "Bat", "MaxHp": 30, "Attack": 22, "Defence": 6,
         "Spirit": 5, "Agility": 30, "Exp": 10, "Gold": 9, "Flies": 1},
        {"Id": 3, "Name": "Stone Warden", "PictureName": "Golem", "MaxHp": 260, "MaxMp": 0,
         "Attack": 34, "Defence": 24, "Spirit": 10, "Agility": 14, "Exp": 120, "Gold": 200},
    ]
    # Kin of the slime and the bat in other colours, so that two foes of one troop never look
    # alike: the battle names no monster while the player picks a target. They fight and pay
    # like their kin.
    slime, bat = monsters[0], monsters[1]
    monsters += [dict(slime, Id=4, Name="Sea Slime", PictureName="SeaSlime"),
                 dict(bat, Id=5, Name="Blood Bat", PictureName="BloodBat")]
    start_turn = {"Flags": "0800"}
    troops = [
        {"Id": 1, "Name": "Slimes", "Members": [{"Id": 1, "MonsterId": 1, "X": 80, "Y": 110},
                                                 {"Id": 2, "MonsterId": 4, "X": 130, "Y": 140}]},
        {"Id": 2, "Name": "Bats", "Members": [{"Id": 1, "MonsterId": 2, "X": 70, "Y": 90},
                                               {"Id": 2, "MonsterId": 5, "X": 140, "Y": 100},
                                               {"Id": 3, "MonsterId": 1, "X": 100, "Y": 150}]},
        {"Id": 3, "Name": "Warden", "Members": [{"Id": 1, "MonsterId": 3, "X": 100, "Y": 120}],
         "Pages": [
             {"Id": 1, "Trigger": start_turn, "Script":
                 message(["The Stone Warden rises from the rock!"]) + end()},
             {"Id": 2, "Trigger": {"Flags": "2000", "MonsterPosition": 0, "MonsterHpLow": 0,
                                    "MonsterHpHigh": 50},
              "Script": [line(11040, [31, 10, 10, 24, 3, 1, 0])] +
              message(["Cracks spread over the Warden!"]) + end()},
         ]},
    ]
    grounds = [
        {"Id": TERRAIN_GRASS, "Name": "Grass", "BackdropName": "Grassland"},
        {"Id": TERRAIN_SEA, "Name": "Sea", "BackdropName": "Grassland", "Vehicle1Pass": 1,
         "Vehicle2Pass": 1},
        {"Id": TERRAIN_CAVE, "Name": "Cave", "BackdropName": CAVE_BACKDROP},
        {"Id": TERRAIN_TOWN, "Name": "Town", "BackdropName": "Grassland", "EncounterRate": 0},
    ]
    states = [
        {"Id": 1, "Name": "Fallen", "Persists": 1, "Color": 2, "Priority": 100, "Restriction": 1},
        {"Id": 2, "Name": "Poison", "Persists": 1, "Color": 5, "Priority": 40, "HpStepInterval": 2,
         "HpStepAmount": 1, "HpTurnPercent": 5},
    ]
    system = {
        "Vehicle1Sprite": "Vehicles", "Vehicle1SpriteIndex": 0,
        "TitlePicture": "Demo", "GameOverPicture": "Demo", "SystemGraphic": "Demo", "System2Graphic": "Demo",
        "PartyCount": 2, "Party": [1, 2],
        # Menu commands: items, skills, equipment, status, save, then the party order.
        "MenuCommandCount": 6, "MenuCommands": [1, 2, 3, 5, 4, 7],
        "TitleMusic": music_record("Title"), "BattleMusic": music_record("Battle"),
        "VictoryMusic": music_record("Victory"), "InnMusic": music_record("Inn"),
        "Vehicle1Music": music_record("Boat"), "GameOverMusic": music_record("GameOver"),
        "CursorSound": sound_record("Cursor", 60), "DecisionSound": sound_record("Decision", 70),
        "CancelSound": sound_record("Cancel", 70), "BuzzerSound": sound_record("Buzzer", 70),
        "BattleStartSound": sound_record("BattleStart"), "EscapeSound": sound_record("Escape"),
        "EnemyAttackSound": sound_record("Attack"), "EnemyDamageSound": sound_record("Damage"),
        "ActorDamageSound": sound_record("Damage"), "EvasionSound": sound_record("Cancel"),
        "EnemyDeathSound": sound_record("Escape"), "ItemSound": sound_record("Item"),
        "TeleportErase": 0, "TeleportShow": 0, "BattleStartErase": 4, "BattleStartShow": 0,
        "BattleEndErase": 0, "BattleEndShow": 0,
        "TestBattleBack": "Grassland",
        "TestPlayers": [{"Id": 1, "ActorId": 1, "Level": 5, "Equip0": SWORD, "Equip2": ARMOUR},
                        {"Id": 2, "ActorId": 2, "Level": 5, "Equip0": STAFF, "Equip2": ROBE}],
    }
    return {
        "format": "database", "LcfPlayer": actors, "LcfJob": classes, "LcfSkill": skills,
        "LcfItem": items, "LcfMonster": monsters, "LcfMonGroup": troops, "LcfGround": grounds,
        "LcfStatus": states,
        "LcfAnimation": [animation(1, "Slash", "Slash", "Attack", (31, 31, 31)),
                         animation(2, "Spark", "Spark", "Thunder", (31, 20, 8)),
                         animation(3, "Glow", "Spark", "Heal", (10, 31, 16))],
        "LcfChipSet": [{"Id": 1, "Name": "Town", "PictureName": "Town", "Terrains": terrains(),
                        "LowerFlags": lower_flags(), "UpperFlags": upper_flags()}],
        "LcfVocabulary": VOCABULARY, "LcfSystem": system,
        "LcfBattle": battle_layout(), "LcfAnimation2": battler_animations(),
        "LcfSwitch": [{"Id": SW_INTRO, "Name": "Intro done"}, {"Id": SW_CHEST, "Name": "Chest opened"},
                      {"Id": SW_SPIRIT, "Name": "Met the spirit"}, {"Id": SW_WARDEN, "Name": "Warden beaten"},
                      {"Id": SW_ELDER, "Name": "Ready to go"}],
        "LcfVariable": [{"Id": VAR_TALKS, "Name": "Talks with the elder"}],
    }


def map_tree():
    town_x, town_y = TOWN_START
    return {
        "format": "maptree",
        "Maps": [
            {"Id": 0, "Name": GAME_NAME},
            {"Id": 1, "Name": "Brookvale", "Depth": 1, "MusicMode": 2, "Music": music_record("Town"),
             "BackMode": 1, "TeleportMode": 1, "EscapeMode": 1, "SaveMode": 1},
            {"Id": 2, "Name": "Coast", "Depth": 1, "MusicMode": 2, "Music": music_record("Field"),
             "BackMode": 1, "TeleportMode": 1, "EscapeMode": 1, "SaveMode": 1,
             "Encounters": [{"Id": 1, "MonGroupId": 1}], "EncounterSteps": 40},
            {"Id": 3, "Name": "Island cave", "Depth": 1, "MusicMode": 2,
             "Music": music_record("Dungeon"), "BackMode": 2, "BackName": CAVE_BACKDROP, "TeleportMode": 1,
             "EscapeMode": 1, "SaveMode": 1, "Encounters": [{"Id": 1, "MonGroupId": 2}],
             "EncounterSteps": 35},
        ],
        "Order": [0, 1, 2, 3],
        "SelectedId": 1,
        "StartPosition": {"PartyMapId": 1, "PartyX": town_x, "PartyY": town_y,
                          "Vehicle1MapId": 2, "Vehicle1X": BOAT_START[0], "Vehicle1Y": BOAT_START[1]},
    }


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    files = {
        "TORVEL_RT.ldb.json": database(),
        "TORVEL_RT.lmt.json": map_tree(),
        "Map0001.lmu.json": map_unit(TOWN, town_events()),
        "Map0002.lmu.json": map_unit(COAST, coast_events()),
        "Map0003.lmu.json": cave_unit(),
    }
    for name, content in files.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as handle:
            json.dump(content, handle, indent=1, ensure_ascii=False)
            handle.write("\n")


if __name__ == "__main__":
    main()
