#!/usr/bin/env python3
"""Draws the demo game's title screen pieces: our own simple art and music, made from code.

Writes:
  System/Demo.png   160x80 8-bit palette picture: window background and frame, arrows, the
                    selection cursor, the backdrop and shadow colours, the timer's digits and
                    colon, and twenty text colours
  Title/Demo.png    320x240 8-bit palette picture: a night sky over hills with the game's name,
                    "The Shore Crystal" (the name of the map tree and the window caption too)
  Language/fr/Title/Demo.png   the same with the name of the French translation,
                    "Le Cristal du Rivage"
  Music/Demo.mid    a short looping tune in standard MIDI format 0

Usage: generate_title.py [OUTPUT_FOLDER]   (default: the folder of this script)
"""
import math
import os
import random
import struct
import sys

from generate_art import Picture, write_png

# ---------------------------------------------------------------- the window skin

SKIN_PALETTE = [
    (0, 0, 0),        # 0 transparent
    (16, 24, 72),     # 1-4 window background, dark to light blue
    (24, 40, 104),
    (32, 56, 136),
    (40, 72, 160),
    (232, 232, 240),  # 5 frame and arrows
    (120, 128, 168),  # 6 frame shade
    (12, 16, 40),     # 7 backdrop of menu-like scenes
    (8, 8, 16),       # 8 text shadow
    (248, 248, 248),  # 9 text: white
    (200, 220, 255),  # 10 text: light blue (lower rows)
    (250, 200, 90),   # 11 text: gold
    (128, 128, 136),  # 12 text: grey (disabled)
    (250, 120, 100),  # 13 text: red
    (130, 230, 140),  # 14 text: green
    (255, 255, 160),  # 15 cursor light
    (200, 190, 100),  # 16 cursor dark
]


def frame_box(pic, x, y, size, color, shade):
    """A 1-pixel outline with a shaded inner line, inside a size x size square."""
    for i in range(size):
        for px, py in ((x + i, y), (x + i, y + size - 1), (x, y + i), (x + size - 1, y + i)):
            pic.put(px, py, color)
    for i in range(1, size - 1):
        for px, py in ((x + i, y + 1), (x + 1, y + i)):
            pic.put(px, py, shade)


def arrow(pic, x, y, up):
    for row in range(4):
        width = 2 * (row if up else 3 - row) + 2
        left = x + 8 - width // 2
        pic.fill(left, y + 2 + row, width, 1, 5)


# Timer digits, 3x5, drawn at twice the size into the 8x16 cells of the skin.
DIGITS = {
    "0": ["111", "1.1", "1.1", "1.1", "111"],
    "1": [".1.", "11.", ".1.", ".1.", "111"],
    "2": ["111", "..1", "111", "1..", "111"],
    "3": ["111", "..1", ".11", "..1", "111"],
    "4": ["1.1", "1.1", "111", "..1", "..1"],
    "5": ["111", "1..", "111", "..1", "111"],
    "6": ["111", "1..", "111", "1.1", "111"],
    "7": ["111", "..1", "..1", ".1.", ".1."],
    "8": ["111", "1.1", "111", "1.1", "111"],
    "9": ["111", "1.1", "111", "..1", "111"],
    ":": ["...", ".1.", "...", ".1.", "..."],
}


def timer_glyph(pic, x, y, rows):
    """One timer glyph in the 8x16 cell at (x, y): white with a dark shadow, 6x10 pixels."""
    for dx, dy, color in ((1, 1, 8), (0, 0, 9)):
        for row, bits in enumerate(rows):
            for col, bit in enumerate(bits):
                if bit == "1":
                    pic.fill(x + 1 + dx + col * 2, y + 3 + dy + row * 2, 2, 2, color)


def make_skin():
    pic = Picture(160, 80)
    for y in range(32):  # background: a vertical gradient
        pic.fill(0, y, 32, 1, 1 + y * 4 // 32)
    frame_box(pic, 32, 0, 32, 5, 6)
    arrow(pic, 40, 8, True)
    arrow(pic, 40, 16, False)
    for x, light in ((64, 15), (96, 16)):  # the two cursor frames
        frame_box(pic, x, 0, 32, light, light)
    pic.put(0, 32, 7)
    pic.put(16, 32, 8)
    for d in range(10):  # the timer's digits 0 to 9, then its colon
        timer_glyph(pic, 32 + 8 * d, 32, DIGITS[str(d)])
    timer_glyph(pic, 112, 32, DIGITS[":"])
    text_colors = [9, 10, 11, 12, 13, 14, 9, 9, 9, 9]
    for c in range(20):
        x, y = 16 * (c % 10), 48 + 16 * (c // 10)
        color = text_colors[c % 10]
        pic.fill(x, y, 16, 16, color)
        if c >= 10:  # the second row is lighter towards the bottom
            pic.fill(x, y + 10, 16, 6, 10)
    return pic, SKIN_PALETTE


# ---------------------------------------------------------------- the title picture

# A 5x7 capital font for the name on the title picture.
FONT = {
    "D": ["1110.", "1..1.", "1...1", "1...1", "1...1", "1..1.", "1110."],
    "E": ["11111", "1....", "1....", "1111.", "1....", "1....", "11111"],
    "M": ["1...1", "11.11", "1.1.1", "1.1.1", "1...1", "1...1", "1...1"],
    "O": [".111.", "1...1", "1...1", "1...1", "1...1", "1...1", ".111."],
    "Q": [".111.", "1...1", "1...1", "1...1", "1.1.1", "1..1.", ".11.1"],
    "U": ["1...1", "1...1", "1...1", "1...1", "1...1", "1...1", ".111."],
    "S": [".1111", "1....", "1....", ".111.", "....1", "....1", "1111."],
    "T": ["11111", "..1..", "..1..", "..1..", "..1..", "..1..", "..1.."],
    "H": ["1...1", "1...1", "1...1", "11111", "1...1", "1...1", "1...1"],
    "R": ["1111.", "1...1", "1...1", "1111.", "1.1..", "1..1.", "1...1"],
    "C": [".111.", "1...1", "1....", "1....", "1....", "1...1", ".111."],
    "Y": ["1...1", "1...1", ".1.1.", "..1..", "..1..", "..1..", "..1.."],
    "A": [".111.", "1...1", "1...1", "11111", "1...1", "1...1", "1...1"],
    "L": ["1....", "1....", "1....", "1....", "1....", "1....", "11111"],
    "I": [".111.", "..1..", "..1..", "..1..", "..1..", "..1..", ".111."],
    "V": ["1...1", "1...1", "1...1", "1...1", "1...1", ".1.1.", "..1.."],
    "G": [".111.", "1...1", "1....", "1.111", "1...1", "1...1", ".111."],
    " ": ["....."] * 7,
}

TITLE_PALETTE = [(0, 0, 0)] + [
    (8 + i * 3, 10 + i * 4, 40 + i * 6) for i in range(24)  # 1-24 sky, dark to light
] + [
    (255, 255, 230),  # 25 star
    (20, 40, 36),     # 26 far hills
    (12, 24, 20),     # 27 near hills
    (250, 210, 90),   # 28 letters
    (150, 90, 30),    # 29 letter shadow
    (230, 230, 250),  # 30 moon
]


def draw_text(pic, text, x, y, scale, color, shadow):
    for dx, dy, c in ((2, 2, shadow), (0, 0, color)):
        pen = x + dx
        for ch in text:
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        pic.fill(pen + col * scale, y + dy + row * scale, scale, scale, c)
            pen += 6 * scale


def make_title(lines=("THE SHORE", "CRYSTAL")):
    pic = Picture(320, 240)
    for y in range(240):
        pic.fill(0, y, 320, 1, 1 + min(23, y * 24 // 240))
    rng = random.Random(7)
    for _ in range(90):
        pic.put(rng.randrange(320), rng.randrange(150), 25)
    for y in range(-12, 13):  # the moon, in the corner above the name
        for x in range(-12, 13):
            if x * x + y * y <= 144:
                pic.put(292 + x, 22 + y, 30)
    for x in range(320):
        far = int(170 + 14 * math.sin(x / 37.0) + 6 * math.sin(x / 11.0))
        near = int(196 + 10 * math.sin(x / 23.0 + 1.5))
        pic.fill(x, far, 1, 240 - far, 26)
        pic.fill(x, near, 1, 240 - near, 27)
    scale = 4
    for row, text in enumerate(lines):
        width = len(text) * 6 * scale - scale
        draw_text(pic, text, (320 - width) // 2, 36 + row * 40, scale, 28, 29)
    return pic, TITLE_PALETTE


# ---------------------------------------------------------------- the title music


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def make_tune():
    ticks = 96  # per quarter note
    melody = [67, 72, 74, 76, 74, 72, 69, 72, 67, 65, 67, 69, 72, 71, 72, 0]
    bass = [48, 48, 53, 53, 45, 45, 43, 43]
    events = []  # (tick, bytes)
    events.append((0, bytes([0xFF, 0x51, 3]) + (600000).to_bytes(3, "big")))  # 100 bpm
    events.append((0, bytes([0xC0, 73, 0xC1, 48])))  # flute, strings
    events.append((0, bytes([0xB0, 111, 0])))  # loop start marker (controller 111)
    for i, note in enumerate(melody):
        if note:
            events.append((i * ticks, bytes([0x90, note, 90])))
            events.append(((i + 1) * ticks - 8, bytes([0x80, note, 0])))
    for i, note in enumerate(bass):
        events.append((i * 2 * ticks, bytes([0x91, note, 70])))
        events.append(((i + 1) * 2 * ticks - 8, bytes([0x81, note, 0])))
    events.sort(key=lambda e: e[0])
    track = b""
    now = 0
    for tick, data in events:
        track += var_len(tick - now) + data
        now = tick
    track += var_len(len(melody) * ticks - now) + bytes([0xFF, 0x2F, 0])
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks)
    return header + b"MTrk" + struct.pack(">I", len(track)) + track


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    skin, skin_palette = make_skin()
    write_png(os.path.join(out, "System", "Demo.png"), skin, skin_palette)
    title, title_palette = make_title()
    write_png(os.path.join(out, "Title", "Demo.png"), title, title_palette)
    french, _ = make_title(("LE CRISTAL", "DU RIVAGE"))
    os.makedirs(os.path.join(out, "Language", "fr", "Title"), exist_ok=True)
    write_png(os.path.join(out, "Language", "fr", "Title", "Demo.png"), french, title_palette)
    os.makedirs(os.path.join(out, "Music"), exist_ok=True)
    with open(os.path.join(out, "Music", "Demo.mid"), "wb") as f:
        f.write(make_tune())


if __name__ == "__main__":
    main()
