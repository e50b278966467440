#!/usr/bin/env python3
"""Draws the pictures of the demo game's story: our own simple art, made from code.

Writes 8-bit palette PNG files:
  ChipSet/Town.png      480x256 tileset of the town, the coast and the cave: sea, grass, paths,
                        sand, cave floor and rock, house walls, roofs and doors, trees,
                        fences, counters, chests, a crystal and cave stones
  CharSet/Vehicles.png  288x256 sprite sheet: the boat in its first cell
  CharSet/Objects.png   288x256 sprite sheet: a closed and an open chest, the save crystal
  FaceSet/Faces.png     192x96 faces, 48x48 cells four to a row, matching the people sheet
  CharSet/Heroes.png    288x256 the two heroes, Ann and Bram, laid out like the people sheet
  FaceSet/Heroes.png    192x96 their two faces
  Picture/Moon.png      a pale moon for the shrine scene
  Picture/Spirit.png    the spirit of the shrine
  Picture/TheEnd.png    320x240 the closing words on black
  Language/fr/Picture/TheEnd.png   the same in French
  GameOver/Demo.png     320x240 game-over screen

Tile numbers used by the maps are listed in TILES below; make_game.py reads them from here.

Usage: generate_world_art.py [OUTPUT_FOLDER]   (default: the folder of this script)
"""
import math
import os
import sys

from generate_art import (AUTOTILE_BASES, PALETTE, Picture, border, draw_region_block,
                          draw_water_frame, lower_tile_position, textured_fill,
                          upper_tile_position, write_png, draw_person, CLOTHES, HAIR)

# Extra colours after the shared palette (indices 28 on).
EXTRA = [
    (176, 64, 48),    # 28 roof red
    (128, 40, 32),    # 29 roof red shade
    (64, 96, 168),    # 30 roof blue
    (40, 64, 120),    # 31 roof blue shade
    (216, 196, 160),  # 32 plaster
    (180, 156, 120),  # 33 plaster shade
    (58, 50, 64),     # 34 cave rock
    (38, 32, 44),     # 35 cave rock dark
    (96, 84, 80),     # 36 cave floor
    (78, 68, 66),     # 37 cave floor shade
    (180, 240, 255),  # 38 crystal light
    (80, 160, 230),   # 39 crystal
    (255, 250, 220),  # 40 moon light
    (220, 210, 170),  # 41 moon shade
    (255, 255, 255),  # 42 pure white
    (190, 150, 255),  # 43 spirit violet
    (0, 0, 0),        # 44 black of the closing picture (index 0 is the key colour)
]
WORLD_PALETTE = PALETTE + EXTRA

# Lower tiles (map id 5000 + n) and upper tiles (map id 10000 + n) that the maps use.
TILES = {
    "floor_wood": 0, "wall": 1, "roof_red": 2, "eave_red": 3, "door": 4, "wall_window": 5,
    "cave_wall": 6, "cave_floor": 7, "cave_floor_b": 8, "cave_floor_c": 9, "stairs": 10,
    "roof_blue": 12, "eave_blue": 13, "plaza": 14, "bridge": 15,
    # upper
    "tree": 1, "flowers": 2, "fence": 3, "counter": 5, "well": 8, "shop_sign": 9,
    "inn_sign": 10, "cave_rock": 11, "stalagmite": 12, "barrel": 14, "treetop": 15,
    "cave_mouth": 16, "lamp": 17,
}
# Autotiles: A grass, B path, C sand, D cave rock, E cave floor.
AUTOTILES = {"grass": 0, "path": 1, "sand": 2, "rock": 3, "cave": 4}
AUTOTILE_COLOURS = [(5, 6, 6), (8, 9, 9), (4, 8, 8), (34, 35, 1), (36, 37, 35), (10, 11, 1),
                    (6, 5, 9), (9, 8, 11), (13, 12, 10), (23, 24, 1), (16, 22, 1), (26, 15, 9)]


def disc(pic, cx, cy, r, colour, shade=None, light=None):
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            if dx * dx + dy * dy <= r * r:
                c = colour
                if shade is not None and dx + dy > r // 2:
                    c = shade
                if light is not None and dx + dy < -r // 2:
                    c = light
                pic.put(cx + dx, cy + dy, c)


# ---------------------------------------------------------------- lower tiles


def lower_xy(n):
    ux, uy = lower_tile_position(n)
    return ux * 8, uy * 8


def upper_xy(n):
    ux, uy = upper_tile_position(n)
    return ux * 8, uy * 8


def bricks(pic, x, y, fill, line):
    pic.fill(x, y, 16, 16, fill)
    for row in range(0, 16, 4):
        pic.fill(x, y + row, 16, 1, line)
        offset = 0 if (row // 4) % 2 == 0 else 4
        for col in range(offset, 16, 8):
            pic.fill(x + col, y + row, 1, 4, line)


def roof(pic, x, y, fill, shade):
    pic.fill(x, y, 16, 16, fill)
    for row in range(0, 16, 4):
        pic.fill(x, y + row + 3, 16, 1, shade)
        for col in range(row % 8, 16, 8):
            pic.fill(x + col, y + row, 1, 3, shade)


def eave(pic, x, y, fill, shade):
    roof(pic, x, y, fill, shade)
    pic.fill(x, y + 12, 16, 4, 24)
    pic.fill(x, y + 12, 16, 1, 1)


def draw_lower_tiles(pic):
    x, y = lower_xy(0)                                   # wooden floor
    pic.fill(x, y, 16, 16, 23)
    for col in range(0, 16, 4):
        pic.fill(x + col, y, 1, 16, 24)
    x, y = lower_xy(1)                                   # plaster wall with beams
    bricks(pic, x, y, 32, 33)
    pic.fill(x, y, 16, 2, 24)
    x, y = lower_xy(2)
    roof(pic, x, y, 28, 29)
    x, y = lower_xy(3)
    eave(pic, x, y, 28, 29)
    x, y = lower_xy(4)                                   # door
    bricks(pic, x, y, 32, 33)
    pic.fill(x + 3, y + 2, 10, 14, 24)
    pic.fill(x + 4, y + 3, 8, 13, 23)
    pic.fill(x + 10, y + 9, 1, 2, 15)
    x, y = lower_xy(5)                                   # window
    bricks(pic, x, y, 32, 33)
    pic.fill(x + 3, y + 3, 10, 9, 24)
    pic.fill(x + 4, y + 4, 8, 7, 15)
    pic.fill(x + 7, y + 4, 1, 7, 24)
    x, y = lower_xy(6)                                   # cave wall face
    textured_fill(pic, x, y, 16, 16, 35, 34)
    for cx, cy in ((3, 4), (10, 2), (6, 10), (12, 12)):
        pic.fill(x + cx, y + cy, 3, 2, 34)
    pic.fill(x, y + 15, 16, 1, 1)
    for n, (fill, tex) in ((7, (36, 37)), (8, (37, 36)), (9, (36, 11))):
        x, y = lower_xy(n)
        textured_fill(pic, x, y, 16, 16, fill, tex, n)
    x, y = lower_xy(10)                                  # stairs
    for step in range(4):
        pic.fill(x, y + 4 * step, 16, 4, 10 if step % 2 == 0 else 11)
        pic.fill(x, y + 4 * step + 3, 16, 1, 1)
    x, y = lower_xy(12)
    roof(pic, x, y, 30, 31)
    x, y = lower_xy(13)
    eave(pic, x, y, 30, 31)
    x, y = lower_xy(14)                                  # plaza stones
    pic.fill(x, y, 16, 16, 10)
    for row in range(0, 16, 8):
        pic.fill(x, y + row, 16, 1, 11)
        pic.fill(x + (row // 8) * 8 + 3, y + row, 1, 8, 11)
    x, y = lower_xy(15)                                  # bridge planks
    pic.fill(x, y, 16, 16, 23)
    for row in range(0, 16, 4):
        pic.fill(x, y + row, 16, 1, 24)
    pic.fill(x, y, 2, 16, 24)
    pic.fill(x + 14, y, 2, 16, 24)


# ---------------------------------------------------------------- upper tiles


def draw_upper_tiles(pic):
    x, y = upper_xy(1)                                   # tree
    disc(pic, x + 8, y + 6, 7, 6, 21, 5)
    pic.fill(x + 7, y + 12, 3, 4, 24)
    x, y = upper_xy(2)                                   # flowers
    for fx, fy, c in ((3, 4, 14), (10, 3, 15), (6, 9, 22), (12, 11, 14), (2, 12, 15)):
        pic.fill(x + fx, y + fy, 2, 2, c)
        pic.put(x + fx, y + fy + 2, 6)
    x, y = upper_xy(3)                                   # fence
    pic.fill(x, y + 6, 16, 2, 23)
    pic.fill(x, y + 11, 16, 2, 23)
    for fx in (1, 7, 13):
        pic.fill(x + fx, y + 3, 2, 13, 24)
    x, y = upper_xy(5)                                   # shop counter
    pic.fill(x, y + 4, 16, 12, 24)
    pic.fill(x, y + 4, 16, 3, 23)
    pic.fill(x, y + 15, 16, 1, 1)
    x, y = upper_xy(8)                                   # well
    disc(pic, x + 8, y + 9, 6, 10, 11)
    disc(pic, x + 8, y + 9, 3, 7)
    pic.fill(x + 2, y + 1, 2, 8, 24)
    pic.fill(x + 12, y + 1, 2, 8, 24)
    pic.fill(x + 2, y + 1, 12, 2, 28)
    x, y = upper_xy(9)                                   # shop sign: a bag of gold
    pic.fill(x + 2, y + 2, 12, 10, 23)
    border(pic, x + 2, y + 2, 12, 10, 24, "tblr")
    disc(pic, x + 8, y + 7, 3, 15, 26)
    x, y = upper_xy(10)                                  # inn sign: a bed
    pic.fill(x + 2, y + 2, 12, 10, 23)
    border(pic, x + 2, y + 2, 12, 10, 24, "tblr")
    pic.fill(x + 4, y + 6, 8, 3, 22)
    pic.fill(x + 4, y + 5, 3, 2, 19)
    x, y = upper_xy(11)                                  # cave boulder
    disc(pic, x + 8, y + 9, 6, 34, 35, 11)
    x, y = upper_xy(12)                                  # stalagmite
    for dy in range(14):
        w = 1 + dy // 3
        pic.fill(x + 8 - w, y + 2 + dy, 2 * w, 1, 34 if dy % 4 else 11)
    x, y = upper_xy(14)                                  # barrel
    pic.fill(x + 3, y + 3, 10, 12, 23)
    pic.fill(x + 3, y + 5, 10, 1, 24)
    pic.fill(x + 3, y + 12, 10, 1, 24)
    border(pic, x + 3, y + 3, 10, 12, 1, "lr")
    x, y = upper_xy(15)                                  # tree top, drawn above the hero
    disc(pic, x + 8, y + 9, 7, 6, 21, 5)
    x, y = upper_xy(16)                                  # cave mouth
    disc(pic, x + 8, y + 10, 7, 35)
    pic.fill(x + 1, y + 10, 14, 6, 25)
    pic.fill(x + 3, y + 6, 10, 10, 25)
    x, y = upper_xy(17)                                  # lamp post
    pic.fill(x + 7, y + 5, 2, 11, 25)
    pic.fill(x + 5, y + 1, 6, 5, 15)
    border(pic, x + 5, y + 1, 6, 5, 25, "tb")


def make_tileset():
    pic = Picture(480, 256)
    for frame in range(3):
        draw_water_frame(pic, frame)
    for (bx, by), (fill, texture, edge) in zip(AUTOTILE_BASES, AUTOTILE_COLOURS):
        draw_region_block(pic, bx, by, fill, texture, edge)
    # Lower tiles not named in TILES stay grass so a stray id still looks like ground.
    for n in range(144):
        x, y = lower_xy(n)
        textured_fill(pic, x, y, 16, 16, 5, 6, n)
    draw_lower_tiles(pic)
    draw_upper_tiles(pic)
    return pic


# ---------------------------------------------------------------- sprite sheets


def make_vehicles():
    pic = Picture(288, 256)
    for d in range(4):
        for f in range(3):
            x, y = 24 * f, 32 * d
            bob = 1 if f == 1 else 0
            horizontal = d in (1, 3)
            if horizontal:
                pic.fill(x + 1, y + 18 + bob, 22, 8, 23)
                pic.fill(x + 3, y + 26 + bob, 18, 2, 24)
                pic.fill(x + 1, y + 18 + bob, 22, 2, 24)
            else:
                pic.fill(x + 5, y + 12 + bob, 14, 18, 23)
                border(pic, x + 5, y + 12 + bob, 14, 18, 24, "tblr")
            pic.fill(x + 11, y + 2 + bob, 2, 18, 24)     # mast
            pic.fill(x + 5, y + 4 + bob, 12, 10, 22)     # sail
            border(pic, x + 5, y + 4 + bob, 12, 10, 13, "b")
    return pic


def make_objects():
    pic = Picture(288, 256)
    # Character 0: chest, closed in direction row 0 and open in row 1 (all frames alike).
    for f in range(3):
        for d, lid_open in ((0, False), (1, True), (2, False), (3, True)):
            x, y = 24 * f, 32 * d
            pic.fill(x + 4, y + 18, 16, 12, 23)
            border(pic, x + 4, y + 18, 16, 12, 24, "tblr")
            if lid_open:
                pic.fill(x + 4, y + 12, 16, 6, 24)
                pic.fill(x + 6, y + 18, 12, 3, 25)
            else:
                pic.fill(x + 4, y + 14, 16, 5, 23)
                border(pic, x + 4, y + 14, 16, 5, 24, "tblr")
                pic.fill(x + 11, y + 18, 2, 4, 15)
    # Character 1: the save crystal, glowing in three frames.
    for f in range(3):
        for d in range(4):
            x, y = 72 + 24 * f, 32 * d
            glow = [38, 42, 38][f]
            for dy in range(20):
                w = 7 - abs(dy - 9) * 7 // 10
                pic.fill(x + 12 - w, y + 8 + dy, 2 * w, 1, 39 if dy > 9 else glow)
            pic.fill(x + 11, y + 10, 2, 6, 42)
    # Character 2: the sign post.
    for f in range(3):
        for d in range(4):
            x, y = 144 + 24 * f, 32 * d
            pic.fill(x + 11, y + 18, 3, 13, 24)
            pic.fill(x + 3, y + 10, 18, 10, 23)
            border(pic, x + 3, y + 10, 18, 10, 24, "tblr")
            for row in (13, 16):
                pic.fill(x + 6, y + row, 12, 1, 1)
    return pic


# ---------------------------------------------------------------- the two heroes

ANN_HAIR, ANN_CLOTH = 14, 29      # red hair, a crimson tunic
BRAM_HAIR, BRAM_CLOTH = 25, 22    # black hair, a white robe


def draw_ann(pic, x, y, direction, frame):
    draw_person(pic, x, y, direction, frame, ANN_CLOTH, ANN_HAIR)
    cx = x + 12
    if direction == 0:       # seen from behind: the tail hangs down the back
        pic.fill(cx - 1, y + 12, 3, 7, ANN_HAIR)
    elif direction == 2:     # from the front: hair falls beside the face
        pic.fill(cx - 7, y + 6, 2, 8, ANN_HAIR)
        pic.fill(cx + 6, y + 6, 2, 8, ANN_HAIR)
    else:                    # from the side: the tail swings behind the head
        back = -1 if direction == 1 else 1
        tail = cx + back * 7
        pic.fill(min(tail, tail + back * 2), y + 6 + (frame % 2), 3, 7, ANN_HAIR)
    pic.fill(cx - 6, y + 22, 12, 1, 1)  # a belt


def draw_bram(pic, x, y, direction, frame):
    draw_person(pic, x, y, direction, frame, BRAM_CLOTH, BRAM_HAIR)
    cx = x + 12
    pic.fill(cx - 6, y + 24, 12, 5, BRAM_CLOTH)  # the robe reaches below the knees
    border(pic, cx - 6, y + 24, 12, 5, 1, "lr")
    pic.fill(cx - 6, y + 20, 12, 2, 21)          # a green sash
    if direction != 0:
        pic.fill(cx - 2, y + 14, 4, 2, 21)       # and collar


def make_hero_sprites():
    """Ann in the first cell, Bram in the second, laid out like the people sheet."""
    pic = Picture(288, 256)
    for c, draw in enumerate((draw_ann, draw_bram)):
        ox = c * 72
        for d in range(4):
            for f in range(3):
                draw(pic, ox + 24 * f, 32 * d, d, f)
    return pic


# ---------------------------------------------------------------- faces


def draw_face(pic, x, y, cloth, hair, index):
    pic.fill(x, y, 48, 48, 7 if index % 2 else 19)
    for row in range(48):                                 # a soft backdrop gradient
        if row % 3 == 0:
            pic.fill(x, y + row, 48, 1, 2)
    pic.fill(x + 8, y + 38, 32, 10, cloth)                # shoulders
    pic.fill(x + 20, y + 32, 8, 7, 17)                    # neck
    disc(pic, x + 24, y + 22, 13, 17)                     # head
    for dy in range(-13, 1):                              # hair
        for dx in range(-14, 15):
            if dx * dx + dy * dy <= 196 and dy < -4 + abs(dx) // 4:
                pic.put(x + 24 + dx, y + 22 + dy, hair)
    if index % 3 == 1:                                    # long hair on the sides
        pic.fill(x + 9, y + 18, 4, 16, hair)
        pic.fill(x + 35, y + 18, 4, 16, hair)
    for ex in (18, 28):                                   # eyes
        pic.fill(x + ex, y + 21, 3, 4, 1)
        pic.put(x + ex + 1, y + 21, 42)
    pic.fill(x + 21, y + 30, 6, 1, 20)                    # mouth
    if index % 4 == 2:                                    # a beard
        pic.fill(x + 15, y + 29, 18, 6, hair)
        pic.fill(x + 21, y + 30, 6, 1, 20)


def make_hero_faces():
    """Ann (long red hair, crimson tunic) and Bram (black hair, white robe with a green collar)."""
    pic = Picture(192, 96)
    draw_face(pic, 0, 0, ANN_CLOTH, ANN_HAIR, 1)
    draw_face(pic, 48, 0, BRAM_CLOTH, BRAM_HAIR, 0)
    pic.fill(48 + 20, 39, 8, 3, 21)
    return pic


def make_faces():
    pic = Picture(192, 96)
    for i in range(8):
        draw_face(pic, (i % 4) * 48, (i // 4) * 48, CLOTHES[i], HAIR[i], i)
    return pic


# ---------------------------------------------------------------- pictures

GLYPHS = {
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
}


def make_moon():
    pic = Picture(96, 96)
    disc(pic, 48, 48, 40, 40, 41)
    for cx, cy, r in ((35, 40, 6), (60, 58, 8), (55, 30, 4)):
        disc(pic, cx, cy, r, 41)
    return pic


def make_spirit():
    pic = Picture(64, 80)
    for r, c in ((26, 43), (18, 38), (10, 42)):
        disc(pic, 32, 32, r, c)
    for dy in range(20):
        w = 12 - dy // 2
        pic.fill(32 - w, 56 + dy, 2 * w, 1, 43 if dy % 3 else 38)
    return pic


def make_the_end(text="THE END"):
    """The closing words on a black screen: the picture covers the whole map behind it."""
    scale = 4
    pic = Picture(320, 240)
    pic.fill(0, 0, 320, 240, 44)
    left = (320 - (len(text) * 6 * scale - scale)) // 2
    top = 72
    for i, ch in enumerate(text):
        for row, line in enumerate(GLYPHS[ch]):
            for col, mark in enumerate(line):
                if mark == "#":
                    pic.fill(left + (i * 6 + col) * scale + 2, top + row * scale + 2, scale, scale, 1)
                    pic.fill(left + (i * 6 + col) * scale, top + row * scale, scale, scale, 15)
    return pic


def make_game_over():
    pic = Picture(320, 240)
    for row in range(240):
        pic.fill(0, row, 320, 1, 25 if row < 120 else (1 if row % 2 else 25))
    disc(pic, 160, 100, 30, 29, 20)
    pic.fill(150, 130, 20, 50, 24)
    pic.fill(130, 145, 60, 10, 24)
    return pic


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    pictures = {
        "ChipSet/Town.png": make_tileset(), "CharSet/Vehicles.png": make_vehicles(),
        "CharSet/Objects.png": make_objects(), "FaceSet/Faces.png": make_faces(),
        "CharSet/Heroes.png": make_hero_sprites(), "FaceSet/Heroes.png": make_hero_faces(),
        "Picture/Moon.png": make_moon(), "Picture/Spirit.png": make_spirit(),
        "Picture/TheEnd.png": make_the_end(), "GameOver/Demo.png": make_game_over(),
    }
    # The French translation's own closing words (Language/fr/, found before the game's own).
    pictures["Language/fr/Picture/TheEnd.png"] = make_the_end("FIN")
    for name, pic in pictures.items():
        os.makedirs(os.path.dirname(os.path.join(out, name)), exist_ok=True)
        write_png(os.path.join(out, name), pic, WORLD_PALETTE)


if __name__ == "__main__":
    main()
