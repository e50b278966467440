#!/usr/bin/env python3
"""Draws the demo game's tileset and sprite sheets: our own simple art, made from code.

Writes 8-bit palette PNG files:
  ChipSet/World.png   480x256 tileset: three water kinds with shores and three animation frames,
                      three animated tiles, twelve autotiles, 144 lower and 144 upper tiles
  CharSet/People.png  288x256 sprite sheet: eight characters, four directions, three frames

Usage: generate_art.py [OUTPUT_FOLDER]   (default: the folder of this script)
"""
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- picture and PNG writing


class Picture:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray(width * height)

    def put(self, x, y, index):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = index

    def get(self, x, y):
        return self.pixels[y * self.width + x]

    def fill(self, x, y, w, h, index):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, index)


def write_png(path, picture, palette):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = b"".join(b"\0" + bytes(picture.pixels[y * picture.width:(y + 1) * picture.width])
                    for y in range(picture.height))
    plte = b"".join(bytes(c) for c in palette) + b"\0\0\0" * (256 - len(palette))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", picture.width, picture.height, 8, 3, 0, 0, 0))
    png += chunk(b"PLTE", plte)
    png += chunk(b"IDAT", zlib.compress(rows, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)


# ---------------------------------------------------------------- the palette

PALETTE = [
    (255, 0, 255),    # 0 key colour (never drawn on a transparent sheet)
    (24, 24, 32),     # 1 outline
    (40, 96, 200),    # 2 water
    (120, 176, 240),  # 3 wave highlight
    (224, 200, 128),  # 4 sand
    (72, 160, 64),    # 5 grass
    (40, 112, 40),    # 6 dark grass
    (20, 48, 120),    # 7 deep water
    (150, 110, 70),   # 8 dirt
    (110, 80, 50),    # 9 dark dirt
    (160, 160, 168),  # 10 stone
    (104, 104, 112),  # 11 dark stone
    (240, 240, 248),  # 12 snow
    (190, 200, 220),  # 13 snow shade
    (200, 60, 40),    # 14 red
    (250, 210, 60),   # 15 yellow
    (140, 70, 160),   # 16 purple
    (250, 220, 190),  # 17 skin
    (90, 60, 30),     # 18 hair
    (60, 90, 180),    # 19 blue cloth
    (180, 50, 60),    # 20 red cloth
    (60, 140, 80),    # 21 green cloth
    (230, 230, 230),  # 22 white
    (130, 90, 50),    # 23 wood
    (90, 60, 30),     # 24 dark wood
    (30, 30, 30),     # 25 black
    (250, 150, 40),   # 26 orange
    (100, 200, 220),  # 27 cyan
]

# (fill, texture, border) colours of the twelve autotiles A to L
AUTOTILE_MATERIALS = [
    (5, 6, 9), (8, 9, 5), (4, 8, 9), (12, 13, 11), (10, 11, 1), (6, 5, 9),
    (9, 8, 11), (13, 12, 10), (11, 10, 1), (23, 24, 1), (16, 22, 1), (26, 15, 9),
]
AUTOTILE_BASES = [(0, 16), (6, 16), (0, 24), (6, 24), (12, 0), (18, 0), (12, 8), (18, 8),
                  (12, 16), (18, 16), (12, 24), (18, 24)]

# ---------------------------------------------------------------- tileset pieces (8x8 units)



def textured_fill(pic, x, y, w, h, fill, texture, phase=0):
    for yy in range(h):
        for xx in range(w):
            dot = ((xx + 2 * yy + phase) % 7 == 0) and ((yy + phase) % 3 == 0)
            pic.put(x + xx, y + yy, texture if dot else fill)


def border(pic, x, y, w, h, color, sides):
    """Draws a 2-pixel border along the named sides ('t', 'b', 'l', 'r') of a rectangle."""
    for s in sides:
        if s == "t":
            pic.fill(x, y, w, 2, color)
        elif s == "b":
            pic.fill(x, y + h - 2, w, 2, color)
        elif s == "l":
            pic.fill(x, y, 2, h, color)
        elif s == "r":
            pic.fill(x + w - 2, y, 2, h, color)


def notch(pic, x, y, corner, color):
    """A 2x2 border dot in one corner of an 8x8 piece: the inside corner of a region's edge."""
    dx = 0 if corner in ("tl", "bl") else 6
    dy = 0 if corner in ("tl", "tr") else 6
    pic.fill(x + dx, y + dy, 2, 2, color)


def draw_region_block(pic, ux, uy, fill, texture, edge, phase=0):
    """The 6x8-unit layout of a region: an isolated tile, a plain tile and inner corners on top,
    then a 3x3 patch of tiles with its border on the outside."""
    x, y = ux * 8, uy * 8
    textured_fill(pic, x, y, 48, 64, fill, texture, phase)
    border(pic, x, y, 16, 16, edge, "tblr")                # isolated tile
    for corner, (px, py) in {"tl": (32, 0), "tr": (40, 0), "bl": (32, 8), "br": (40, 8)}.items():
        notch(pic, x + px, y + py, corner, edge)            # inner corners
    border(pic, x, y + 16, 48, 48, edge, "tblr")            # the patch's outer edge


def draw_water_frame(pic, frame):
    """Water kinds 0 to 2 for one animation frame, laid out by the water corner tables."""
    phase = frame * 2
    for kind, (ux, shore) in enumerate([(0, 4), (6, 5), (0, 4)]):
        x = (ux + 2 * frame) * 8
        if kind < 2:
            # Edge pieces (units y 0 to 7) with the shore drawn on the outer sides.
            textured_fill(pic, x, 0, 16, 64, 2, 3, phase)
            border(pic, x, 0, 16, 16, shore, "tblr")              # outer corners
            border(pic, x, 16, 16, 16, shore, "lr")               # left and right edges
            border(pic, x, 32, 16, 16, shore, "tb")               # top and bottom edges
            for corner, (px, py) in {"tl": (0, 48), "tr": (8, 48), "bl": (0, 56), "br": (8, 56)}.items():
                notch(pic, x + px, py, corner, shore)             # inner corners
        if kind == 0:
            textured_fill(pic, x, 64, 16, 16, 2, 3, phase)        # open-water centre (y 8-9)
            textured_fill(pic, x, 80, 16, 16, 7, 3, phase)        # deep-water pieces (y 10-11)
        if kind == 2:
            textured_fill(pic, x, 96, 16, 16, 7, 27, phase)       # deep sea pieces (y 12-13)
            textured_fill(pic, x, 112, 16, 16, 7, 2, phase)       # deep sea centre (y 14-15)


def draw_animated_tiles(pic):
    colours = [(15, 26), (27, 22), (14, 15)]
    for number, (a, b) in enumerate(colours):
        x = (6 + 2 * number) * 8
        for frame in range(4):
            y = (8 + 2 * frame) * 8
            pic.fill(x, y, 16, 16, 6)
            size = [3, 5, 7, 5][frame]
            for dy in range(-size, size + 1):
                for dx in range(-size, size + 1):
                    if abs(dx) + abs(dy) <= size:
                        pic.put(x + 8 + dx, y + 8 + dy, a if (dx + dy + frame) % 2 else b)


def lower_tile_position(n):
    return 24 + 12 * (n // 96) + 2 * (n % 6), 2 * ((n % 96) // 6)


def upper_tile_position(n):
    return 36 + 12 * ((n + 48) // 96) + 2 * (n % 6), 2 * (((n + 48) % 96) // 6)


def draw_lower_tile(pic, n):
    ux, uy = lower_tile_position(n)
    x, y = ux * 8, uy * 8
    family = n // 12
    fills = [(5, 6), (8, 9), (10, 11), (4, 8), (12, 13), (23, 24), (11, 10), (9, 8),
             (6, 5), (13, 12), (24, 23), (2, 3)]
    fill, texture = fills[family % len(fills)]
    textured_fill(pic, x, y, 16, 16, fill, texture, n)
    style = n % 12
    if style in (1, 7):      # bricks
        for row in range(0, 16, 4):
            pic.fill(x, y + row, 16, 1, 1)
            offset = 0 if (row // 4) % 2 == 0 else 4
            for col in range(offset, 16, 8):
                pic.fill(x + col, y + row, 1, 4, 1)
    elif style in (2, 8):    # planks
        for col in range(0, 16, 5):
            pic.fill(x + col, y, 1, 16, 1)
    elif style in (3, 9):    # checks
        for cy in range(0, 16, 8):
            for cx in range(0, 16, 8):
                if (cx + cy) // 8 % 2 == 0:
                    pic.fill(x + cx, y + cy, 8, 8, texture)
    elif style == 4:         # framed
        border(pic, x, y, 16, 16, 1, "tblr")
    elif style == 5:         # stripes
        for row in range(1, 16, 3):
            pic.fill(x, y + row, 16, 1, texture)


def draw_upper_tile(pic, n):
    ux, uy = upper_tile_position(n)
    x, y = ux * 8, uy * 8
    kind = n % 8
    if n == 0 or kind == 7:
        return  # blank: shows what lies below
    if kind == 0:    # tree
        for dy in range(10):
            for dx in range(-6, 7):
                if dx * dx + (dy - 5) * (dy - 5) <= 30:
                    pic.put(x + 8 + dx, y + dy, 6 if (dx + dy) % 3 else 5)
        pic.fill(x + 7, y + 10, 3, 6, 24)
    elif kind == 1:  # rock
        for dy in range(6, 16):
            for dx in range(2, 14):
                if (dx - 8) ** 2 + (dy - 11) ** 2 <= 28:
                    pic.put(x + dx, y + dy, 10 if dy > 9 else 11)
    elif kind == 2:  # chest
        pic.fill(x + 2, y + 5, 12, 10, 23)
        border(pic, x + 2, y + 5, 12, 10, 24, "tblr")
        pic.fill(x + 7, y + 8, 2, 3, 15)
    elif kind == 3:  # sign
        pic.fill(x + 7, y + 8, 2, 8, 24)
        pic.fill(x + 2, y + 2, 12, 7, 23)
        pic.fill(x + 4, y + 4, 8, 1, 1)
    elif kind == 4:  # flowers
        for fx, fy in ((3, 4), (10, 3), (6, 9), (12, 11), (2, 12)):
            pic.fill(x + fx, y + fy, 2, 2, 14 if (fx + fy) % 2 else 15)
    elif kind == 5:  # fence
        pic.fill(x, y + 6, 16, 2, 23)
        pic.fill(x, y + 11, 16, 2, 23)
        for fx in (1, 7, 13):
            pic.fill(x + fx, y + 3, 2, 13, 24)
    elif kind == 6:  # window
        pic.fill(x + 3, y + 2, 10, 10, 27)
        border(pic, x + 3, y + 2, 10, 10, 1, "tblr")
        pic.fill(x + 7, y + 2, 1, 10, 1)


def make_tileset():
    pic = Picture(480, 256)
    for frame in range(3):
        draw_water_frame(pic, frame)
    draw_animated_tiles(pic)
    for (bx, by), (fill, texture, edge) in zip(AUTOTILE_BASES, AUTOTILE_MATERIALS):
        draw_region_block(pic, bx, by, fill, texture, edge)
    for n in range(144):
        draw_lower_tile(pic, n)
    for n in range(144):
        draw_upper_tile(pic, n)
    return pic


# ---------------------------------------------------------------- sprite sheet

CLOTHES = [19, 20, 21, 16, 26, 11, 27, 23]
HAIR = [18, 25, 15, 18, 24, 22, 14, 25]


def draw_person(pic, x, y, direction, frame, cloth, hair):
    """One 24x32 cell: a small person seen from one of four sides.

    Direction rows follow the sheet layout: 0 up, 1 right, 2 down, 3 left."""
    cx = x + 12
    # Legs: frame 1 stands, frames 0 and 2 step with one leg forward.
    step = {0: -1, 1: 0, 2: 1}[frame]
    pic.fill(cx - 4, y + 24 + max(step, 0), 3, 7 - max(step, 0), 25)
    pic.fill(cx + 1, y + 24 + max(-step, 0), 3, 7 - max(-step, 0), 25)
    # Body with arms.
    pic.fill(cx - 6, y + 14, 12, 11, cloth)
    border(pic, cx - 6, y + 14, 12, 11, 1, "lr")
    arm = 1 if frame != 1 else 0
    pic.fill(cx - 8, y + 15 + arm, 2, 7, 17)
    pic.fill(cx + 6, y + 15 - arm + 1, 2, 7, 17)
    # Head.
    for dy in range(-6, 7):
        for dx in range(-6, 7):
            if dx * dx + dy * dy <= 36:
                pic.put(cx + dx, y + 8 + dy, 17)
    # Hair: all over the back of the head, a fringe in front.
    for dy in range(-6, 1):
        for dx in range(-6, 7):
            if dx * dx + dy * dy <= 36:
                pic.put(cx + dx, y + 8 + dy, hair)
    if direction == 0:       # up: the back of the head
        pic.fill(cx - 5, y + 8, 11, 4, hair)
    elif direction == 2:     # down: two eyes
        pic.fill(cx - 3, y + 9, 2, 2, 1)
        pic.fill(cx + 2, y + 9, 2, 2, 1)
    elif direction == 1:     # right: one eye on the right
        pic.fill(cx + 3, y + 9, 2, 2, 1)
        pic.fill(cx - 6, y + 8, 3, 4, hair)
    else:                    # left: one eye on the left
        pic.fill(cx - 4, y + 9, 2, 2, 1)
        pic.fill(cx + 4, y + 8, 3, 4, hair)


def make_sprite_sheet():
    pic = Picture(288, 256)
    for c in range(8):
        ox, oy = (c % 4) * 72, (c // 4) * 128
        for d in range(4):
            for f in range(3):
                draw_person(pic, ox + 24 * f, oy + 32 * d, d, f, CLOTHES[c], HAIR[c])
    return pic


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    write_png(os.path.join(out, "ChipSet", "World.png"), make_tileset(), PALETTE)
    write_png(os.path.join(out, "CharSet", "People.png"), make_sprite_sheet(), PALETTE)


if __name__ == "__main__":
    main()
