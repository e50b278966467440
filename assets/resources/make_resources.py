#!/usr/bin/env python3
"""Draws the program's own pictures and writes them next to this script:

- EXFONT.bmp: 156 x 48, 8 bits per pixel, 52 special glyphs of 12 x 12 in four rows of 13
  (the glyphs that "$A".."$Z" and "$a".."$z" show in text). Thirteen shapes in four styles:
  filled (A-M), outlined (N-Z), outlined with a centre mark (a-m), upper half filled (n-z).
  Index 0 is black (background), index 1 white (glyph).
- LOGO1.xyz: 320 x 240 XYZ picture, the logo shown before the title screen.

Standard library only; run it after changing a shape and commit both outputs.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
G = 12  # glyph size


def circle(x, y):
    return (x - 5.5) ** 2 + (y - 5.5) ** 2 <= 5.2 ** 2


def square(x, y):
    return 1 <= x <= 10 and 1 <= y <= 10


def diamond(x, y):
    return abs(x - 5.5) + abs(y - 5.5) <= 5.6


def tri_up(x, y):
    return y >= 1 and y <= 10 and abs(x - 5.5) <= (y - 0.5) * 0.55


def tri_down(x, y):
    return tri_up(x, 11 - y)


def tri_left(x, y):
    return tri_up(y, x)


def tri_right(x, y):
    return tri_up(y, 11 - x)


def star(x, y):
    dx, dy = x - 5.5, y - 5.8
    r = math.hypot(dx, dy)
    a = math.atan2(dy, dx) + math.pi / 2
    spike = 0.5 + 0.5 * math.cos(5 * a)
    return r <= 2.4 + 3.4 * spike ** 3


def heart(x, y):
    dx, dy = (x - 5.5) / 5.2, (5.0 - y) / 5.2
    return (dx * dx + dy * dy - 0.35) ** 3 - dx * dx * dy ** 3 * 1.1 <= 0.0


def cross(x, y):
    return abs(x - y) <= 1.1 or abs(x + y - 11) <= 1.1


def plus(x, y):
    return (4 <= x <= 7 and 1 <= y <= 10) or (4 <= y <= 7 and 1 <= x <= 10)


def hexagon(x, y):
    dx, dy = abs(x - 5.5), abs(y - 5.5)
    return dy <= 4.8 and dx <= 5.3 - dy * 0.45


def crescent(x, y):
    return circle(x, y) and not ((x - 8) ** 2 + (y - 4) ** 2 <= 4.3 ** 2)


SHAPES = [circle, square, diamond, tri_up, tri_down, tri_left, tri_right, star, heart, cross, plus,
          hexagon, crescent]


def inside(shape, x, y):
    return 0 <= x < G and 0 <= y < G and shape(x, y)


def filled(shape):
    return [[1 if inside(shape, x, y) else 0 for x in range(G)] for y in range(G)]


def outlined(shape):
    def edge(x, y):
        if not inside(shape, x, y):
            return 0
        return 0 if all(inside(shape, x + a, y + b) for a, b in ((1, 0), (-1, 0), (0, 1), (0, -1))) else 1
    return [[edge(x, y) for x in range(G)] for y in range(G)]


def marked(shape):
    grid = outlined(shape)
    for y in (5, 6):
        for x in (5, 6):
            grid[y][x] = 1
    return grid


def half(shape):
    full, line = filled(shape), outlined(shape)
    return [[full[y][x] if y < 6 else line[y][x] for x in range(G)] for y in range(G)]


def exfont():
    width, height = 13 * G, 4 * G
    pixels = [[0] * width for _ in range(height)]
    for row, style in enumerate((filled, outlined, marked, half)):
        for col, shape in enumerate(SHAPES):
            glyph = style(shape)
            for y in range(G):
                for x in range(G):
                    pixels[row * G + y][col * G + x] = glyph[y][x]
    palette = [(0, 0, 0), (255, 255, 255)] + [(0, 0, 0)] * 254
    return width, height, pixels, palette


def write_bmp(path, width, height, pixels, palette):
    stride = (width + 3) & ~3
    data = b"".join(bytes(pixels[y]) + b"\0" * (stride - width) for y in reversed(range(height)))
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + pal + data)


# A blocky 5 x 7 alphabet for the logo's lettering (only the letters it uses).
LETTERS = {
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#", "#...#", "#...#"],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    " ": ["....."] * 7,
}

WHITE, GOLD, SHADOW, STAR = 200, 201, 202, 203


def text(pixels, s, left, top, scale, colour, shadow):
    for n, ch in enumerate(s):
        rows = LETTERS[ch]
        for y, line in enumerate(rows):
            for x, c in enumerate(line):
                if c != "#":
                    continue
                for a in range(scale):
                    for b in range(scale):
                        px, py = left + n * 6 * scale + x * scale + a, top + y * scale + b
                        if shadow:
                            pixels[py + scale // 2][px + scale // 2] = SHADOW
                        pixels[py][px] = colour


def logo():
    width, height = 320, 240
    palette = [(0, 0, 0)] * 256
    for i in range(64):  # night sky from deep blue to violet
        palette[1 + i] = (20 + i, 16 + i // 2, 60 + i * 2)
    palette[WHITE] = (248, 248, 248)
    palette[GOLD] = (240, 200, 72)
    palette[SHADOW] = (8, 8, 24)
    palette[STAR] = (200, 220, 255)
    pixels = [[1 + (y * 64) // height for x in range(width)] for y in range(height)]
    seed = 12345
    for _ in range(90):  # a scatter of stars from a fixed little generator
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        x = seed % width
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        y = seed % 150
        pixels[y][x] = STAR
    for x in range(width):  # a gold band under the name
        for y in (150, 151):
            pixels[y][x] = GOLD
    name = "TORVEL"
    scale = 8
    text(pixels, name, (width - (len(name) * 6 - 1) * scale) // 2, 60, scale, WHITE, True)
    sub = "RUNTIME PLAYER"
    text(pixels, sub, (width - (len(sub) * 6 - 1) * 2) // 2, 170, 2, GOLD, False)
    return width, height, pixels, palette


def write_xyz(path, width, height, pixels, palette):
    raw = b"".join(bytes(c) for c in palette) + b"".join(bytes(row) for row in pixels)
    with open(path, "wb") as f:
        f.write(b"XYZ1" + struct.pack("<HH", width, height) + zlib.compress(raw, 6))


if __name__ == "__main__":
    write_bmp(os.path.join(HERE, "EXFONT.bmp"), *exfont())
    write_xyz(os.path.join(HERE, "LOGO1.xyz"), *logo())
