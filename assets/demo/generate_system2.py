#!/usr/bin/env python3
"""Draws the demo game's second interface picture: our own art, made from code.

Writes:
  System2/Demo.png  80x96 8-bit palette picture: two small animated icons (three 16x16 frames
                    each) in the top rows, the battle gauges (HP, MP and time, one 16-pixel row
                    each from y 32: left cap, middle, right cap, partial fill, full fill) and the
                    large digits 0-9 (8x16 each) at y 80

Usage: generate_system2.py [OUTPUT_FOLDER]   (default: the folder of this script)
"""
import os
import sys

from generate_art import Picture, write_png

PALETTE = [
    (0, 0, 0),        # 0 transparent
    (232, 232, 240),  # 1 gauge frame, icon and digit light
    (24, 28, 56),     # 2 empty gauge inside
    (8, 8, 16),       # 3 digit shadow
    (64, 200, 96),    # 4 HP partly filled
    (150, 250, 150),  # 5 HP full
    (72, 120, 240),   # 6 MP partly filled
    (150, 200, 255),  # 7 MP full
    (240, 150, 40),   # 8 time partly filled
    (255, 240, 110),  # 9 time full: ready
    (40, 110, 60),    # 10-12 unused (kept so that the icon colour keeps its index)
    (40, 64, 150),
    (160, 90, 20),
    (255, 220, 120),  # 13 icon gold
]

# The gauge band: rows 13 to 15 of a 16-pixel row hold the frame, row 14 the inside.
# The battle status draws the time gauge on a text line, under the MP figures: a band at the
# foot of the row runs beneath the letters (which end at row 12 with their shadow) instead of
# striking through them.
TOP, BOTTOM = 13, 15
GAUGES = [(4, 5), (6, 7), (8, 9)]  # (partial, full) for HP, MP, time

# 3x5 digits, scaled by two into the 8x16 cells.
DIGITS = [
    ["111", "101", "101", "101", "111"], ["010", "110", "010", "010", "111"],
    ["111", "001", "111", "100", "111"], ["111", "001", "111", "001", "111"],
    ["101", "101", "111", "001", "001"], ["111", "100", "111", "001", "111"],
    ["111", "100", "111", "101", "111"], ["111", "001", "010", "010", "010"],
    ["111", "101", "111", "101", "111"], ["111", "101", "111", "001", "111"],
]


def draw_gauge_row(pic, y, partial, full):
    # Left cap: the frame's left edge in its last two columns.
    pic.fill(14, y + TOP, 2, BOTTOM - TOP + 1, 1)
    pic.fill(15, y + TOP + 1, 1, BOTTOM - TOP - 1, 2)
    # Middle: frame above and below an empty inside.
    pic.fill(16, y + TOP, 16, 1, 1)
    pic.fill(16, y + BOTTOM, 16, 1, 1)
    pic.fill(16, y + TOP + 1, 16, BOTTOM - TOP - 1, 2)
    # Right cap: the frame's right edge in its first two columns.
    pic.fill(32, y + TOP, 2, BOTTOM - TOP + 1, 1)
    pic.fill(32, y + TOP + 1, 1, BOTTOM - TOP - 1, 2)
    # Fills: only the inside row.
    for x, colour in ((48, partial), (64, full)):
        pic.fill(x, y + TOP + 1, 16, BOTTOM - TOP - 1, colour)


def draw_digit(pic, x, y, digit):
    for dx, dy, colour in ((1, 1, 3), (0, 0, 1)):
        for row, bits in enumerate(DIGITS[digit]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    pic.fill(x + 1 + dx + 2 * col, y + 2 + dy + 2 * row, 2, 2, colour)


def draw_icons(pic):
    # A bouncing arrow (row 0) and a twinkling star (row 1), three frames each.
    for frame, lift in enumerate((0, 1, 2)):
        x, y = 16 * frame, 0
        for row in range(4):
            width = 2 * (3 - row) + 2
            pic.fill(x + 8 - width // 2, y + 7 - lift + row, width, 1, 13)
    for frame, size in enumerate((1, 2, 3)):
        cx, cy = 16 * frame + 8, 16 + 8
        pic.fill(cx - size, cy, 2 * size + 1, 1, 1)
        pic.fill(cx, cy - size, 1, 2 * size + 1, 1)
        pic.put(cx, cy, 13)


def make_system2():
    pic = Picture(80, 96)
    draw_icons(pic)
    for row, (partial, full) in enumerate(GAUGES):
        draw_gauge_row(pic, 32 + 16 * row, partial, full)
    for digit in range(10):
        draw_digit(pic, 8 * digit, 80, digit)
    return pic


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(os.path.join(out, "System2"), exist_ok=True)
    write_png(os.path.join(out, "System2", "Demo.png"), make_system2(), PALETTE)


if __name__ == "__main__":
    main()
