#!/usr/bin/env python3
"""Draws the battle pictures of the demo game and of the battle tests: our own art, made from code.

Writes 8-bit palette PNG files, the key colour at palette index 0:
  Backdrop/Grassland.png    320x240  a meadow under a morning sky with hills
  Monster/Slime.png         48x40    a green slime
  Monster/Bat.png           64x40    a purple bat
  Monster/Golem.png         80x96    a stone golem
  BattleCharSet/Hero.png    144x576  a hero battler: twelve poses, three 48x48 frames each
                                     (idle, right hand, left hand, skill, dead, damage, bad status,
                                     defend, walking left, walking right, victory, item)
  BattleWeapon/Sword.png    192x64   a sword swing: three 64x64 frames
  Battle/Slash.png          480x96   a slash: five 96x96 cells
  Battle/Spark.png          480x96   a spark burst: five 96x96 cells
and for the demo game only:
  Backdrop/Cave.png         320x240  a cave hall with stalactites and glowing crystals
  BattleCharSet/Swordswoman.png, BattleCharSet/Healer.png
                            144x576  the demo's two heroes, laid out like Hero.png
  Monster/SeaSlime.png      48x40    a blue slime
  Monster/BloodBat.png      64x40    a red bat

Usage: generate_battle_art.py OUTPUT_FOLDER [OUTPUT_FOLDER ...]
       (default: assets/demo and tests/fixtures/battle_art of this repository)
"""
import math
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
        x, y = int(x), int(y)
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = index

    def get(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.pixels[y * self.width + x]
        return 0

    def fill(self, x, y, w, h, index):
        for yy in range(int(y), int(y + h)):
            for xx in range(int(x), int(x + w)):
                self.put(xx, yy, index)

    def ellipse(self, cx, cy, rx, ry, index, clip=None):
        for yy in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for xx in range(int(cx - rx) - 1, int(cx + rx) + 2):
                dx, dy = (xx + 0.5 - cx) / max(rx, 0.1), (yy + 0.5 - cy) / max(ry, 0.1)
                if dx * dx + dy * dy <= 1.0 and (clip is None or clip(xx, yy)):
                    self.put(xx, yy, index)

    def line(self, x0, y0, x1, y1, index, width=1.0):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for s in range(steps + 1):
            t = s / steps
            self.ellipse(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, width / 2, index)

    def outline(self, index, x0=0, y0=0, w=None, h=None):
        """Key-coloured pixels next to a drawn one become the outline colour."""
        w = self.width if w is None else w
        h = self.height if h is None else h
        marks = []
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                if self.get(x, y) != 0:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if x0 <= nx < x0 + w and y0 <= ny < y0 + h and self.get(nx, ny) not in (0, index):
                        marks.append((x, y))
                        break
        for x, y in marks:
            self.put(x, y, index)

    def paste_mirrored(self, src, sx, sy, w, h, dx, dy):
        for y in range(h):
            for x in range(w):
                self.put(dx + w - 1 - x, dy + y, src.get(sx + x, sy + y))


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

NAMED = [
    ("key", (255, 0, 255)),
    ("outline", (28, 24, 36)),
    ("sky0", (92, 148, 220)), ("sky1", (120, 172, 232)), ("sky2", (156, 196, 240)), ("sky3", (200, 224, 246)),
    ("cloud", (246, 248, 252)), ("cloudshade", (214, 222, 236)),
    ("hill0", (84, 128, 124)), ("hill1", (104, 150, 128)), ("hill2", (70, 112, 96)),
    ("grass0", (72, 148, 64)), ("grass1", (92, 170, 76)), ("grass2", (56, 124, 52)), ("grass3", (124, 192, 92)),
    ("dirt0", (170, 136, 88)), ("dirt1", (146, 112, 70)), ("dirt2", (196, 164, 112)),
    ("slime0", (64, 176, 88)), ("slime1", (40, 132, 64)), ("slime2", (140, 224, 150)),
    ("bat0", (120, 76, 156)), ("bat1", (84, 52, 116)), ("bat2", (168, 124, 200)),
    ("stone0", (138, 132, 122)), ("stone1", (104, 98, 92)), ("stone2", (176, 170, 158)), ("moss", (96, 136, 72)),
    ("red", (220, 48, 40)), ("eyeglow", (255, 208, 72)),
    ("skin", (240, 196, 156)), ("skinshade", (206, 156, 120)), ("hair", (112, 64, 36)),
    ("tunic0", (56, 96, 184)), ("tunic1", (36, 66, 140)), ("tunic2", (96, 136, 220)),
    ("boots", (92, 60, 40)), ("belt", (150, 100, 52)),
    ("steel0", (196, 204, 216)), ("steel1", (140, 150, 168)), ("steel2", (240, 244, 250)), ("gold", (224, 184, 64)),
    ("white", (255, 255, 255)), ("ice0", (150, 210, 255)), ("ice1", (90, 170, 240)),
    ("spark0", (255, 236, 120)), ("spark1", (255, 168, 48)), ("spark2", (236, 96, 32)),
    ("potion", (220, 70, 120)), ("magic", (180, 140, 255)), ("black", (16, 16, 20)),
    # The two heroes of the demo and the cave.
    ("redhair", (196, 72, 40)), ("redhair1", (140, 44, 28)),
    ("crimson0", (176, 44, 52)), ("crimson1", (120, 28, 40)), ("crimson2", (214, 92, 92)),
    ("darkhair", (40, 36, 52)),
    ("robe0", (226, 228, 220)), ("robe1", (170, 180, 168)), ("robe2", (250, 250, 246)), ("sash", (72, 150, 96)),
    ("wood", (138, 96, 52)),
    ("rock0", (62, 56, 70)), ("rock1", (44, 40, 52)), ("rock2", (86, 78, 92)), ("rock3", (28, 24, 34)),
    ("floor0", (94, 84, 80)), ("floor1", (74, 66, 64)), ("floor2", (116, 104, 96)),
    ("crystal0", (120, 200, 240)), ("crystal1", (70, 140, 210)), ("crystal2", (210, 246, 255)),
    ("seaslime0", (64, 136, 208)), ("seaslime1", (40, 92, 160)), ("seaslime2", (150, 200, 246)),
    ("vbat0", (150, 52, 60)), ("vbat1", (100, 32, 44)), ("vbat2", (200, 100, 100)),
]
PALETTE = [rgb for _, rgb in NAMED]
C = {name: i for i, (name, _) in enumerate(NAMED)}


def noise(x, y, seed=0):
    """A repeatable hash in 0..1 for textures."""
    n = (x * 374761393 + y * 668265263 + seed * 982451653) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n & 0xFFFF) / 65535.0


# ---------------------------------------------------------------- backdrop


def make_backdrop():
    pic = Picture(320, 240)
    skies = ["sky0", "sky1", "sky2", "sky3"]
    for y in range(120):
        band = min(3, y * 4 // 110)
        # Dithered band edges keep the gradient soft.
        if y % 28 >= 24 and noise(0, y) > 0.0:
            pass
        for x in range(320):
            b = band
            if (y * 4) % 110 < 8 and (x + y) % 2 == 0 and band > 0:
                b = band - 1
            pic.put(x, y, C[skies[b]])
    for cx, cy, s in ((60, 30, 1.0), (210, 44, 1.3), (290, 20, 0.8)):
        for k, (ox, oy, r) in enumerate(((0, 0, 12), (14, -4, 10), (-13, 2, 9), (26, 3, 8))):
            pic.ellipse(cx + ox * s, cy + oy * s + 2, r * s, r * s * 0.55, C["cloudshade"])
            pic.ellipse(cx + ox * s, cy + oy * s, r * s, r * s * 0.5, C["cloud"])
    # Far hills, then nearer ones.
    for x in range(320):
        h1 = 100 - int(18 * math.sin(x / 37.0) + 10 * math.sin(x / 13.0 + 1.3))
        for y in range(h1, 130):
            pic.put(x, y, C["hill0"] if (x + y) % 7 else C["hill2"])
        h2 = 118 - int(10 * math.sin(x / 23.0 + 2.0) + 4 * math.sin(x / 7.0))
        for y in range(h2, 135):
            pic.put(x, y, C["hill1"])
    # The meadow, darker in the distance, with tufts and a dirt path.
    for y in range(120, 240):
        for x in range(320):
            if pic.get(x, y) in (C["hill0"], C["hill1"], C["hill2"]) and y < 128:
                continue
            base = "grass2" if y < 140 else ("grass0" if y < 190 else "grass1")
            n = noise(x, y, 1)
            if n > 0.93:
                base = "grass3"
            elif n < 0.06:
                base = "grass2"
            pic.put(x, y, C[base])
    for y in range(128, 240):
        centre = 160 + int(30 * math.sin(y / 30.0))
        half = 8 + (y - 128) * 30 // 112
        for x in range(centre - half, centre + half):
            n = noise(x, y, 2)
            pic.put(x, y, C["dirt1"] if n < 0.15 else (C["dirt2"] if n > 0.9 else C["dirt0"]))
    for i in range(90):
        x = int(noise(i, 3, 4) * 320)
        y = 140 + int(noise(i, 5, 6) * 100)
        if abs(x - (160 + int(30 * math.sin(y / 30.0)))) < 12 + (y - 128) * 30 // 112:
            continue
        for k in range(-1, 2):
            pic.line(x + k * 2, y, x + k * 3, y - 4 - (y - 140) // 30, C["grass3"] if k else C["grass2"])
    return pic


def make_cave_backdrop():
    """A cave hall: dark rock walls and hanging stalactites over a stone floor, lit by crystals."""
    pic = Picture(320, 240)
    for y in range(240):
        for x in range(320):
            n = noise(x // 3, y // 3, 11)
            shade = "rock1" if n < 0.55 else ("rock0" if n < 0.9 else "rock2")
            if y < 40 and noise(x // 5, y // 5, 12) < 0.5:
                shade = "rock3"
            pic.put(x, y, C[shade])
    # The far wall is darker towards the middle, where the hall goes deeper.
    for y in range(50, 130):
        for x in range(100, 220):
            d = ((x - 160) / 60.0) ** 2 + ((y - 100) / 36.0) ** 2
            if d < 1.0 and noise(x, y, 13) < 1.1 - d:
                pic.put(x, y, C["rock3"])
    # The floor: flat stones, lighter in front.
    for y in range(130, 240):
        edge = 130 + int(6 * math.sin(y * 0.0) + 5 * math.sin(0))
        for x in range(320):
            top = 128 + int(6 * math.sin(x / 29.0) + 3 * math.sin(x / 9.0))
            if y < top:
                continue
            n = noise(x // 6, y // 4, 14)
            base = "floor1" if y < 160 else ("floor0" if n < 0.8 else "floor2")
            if (x // 16 + y // 10) % 7 == 0 and n < 0.3:
                base = "floor1"
            pic.put(x, y, C[base])
    # Stalactites from the ceiling and stalagmites along the walls.
    for i in range(14):
        x = int(noise(i, 1, 15) * 320)
        length = 14 + int(noise(i, 2, 15) * 34)
        width = 3 + int(noise(i, 3, 15) * 5)
        for k in range(length):
            half = max(0, width - k * width // length)
            pic.fill(x - half, k, 2 * half + 1, 1, C["rock2"] if k < length // 3 else C["rock0"])
    for i, (x, h) in enumerate(((18, 40), (44, 26), (286, 44), (306, 30), (70, 18), (250, 20))):
        base = 134 + int(noise(i, 4, 16) * 10)
        for k in range(h):
            half = max(0, 8 - k * 8 // h)
            pic.fill(x - half, base - k, 2 * half + 1, 1, C["rock2"] if half > 4 else C["rock0"])
    # Glowing crystals in the walls.
    for cx, cy, size in ((36, 96, 9), (270, 84, 11), (140, 60, 6), (300, 120, 7), (8, 120, 6)):
        for k in range(size):
            pic.fill(cx - (size - k) // 2, cy - k, size - k, 1, C["crystal1"])
        for k in range(size // 2):
            pic.fill(cx - (size // 2 - k) // 2, cy - k - 1, max(1, size // 2 - k), 1, C["crystal0"])
        pic.put(cx, cy - size + 1, C["crystal2"])
    return pic


# ---------------------------------------------------------------- monsters


def make_slime(body="slime0", shade="slime1", light="slime2"):
    pic = Picture(48, 40)
    pic.ellipse(24, 32, 20, 7, C[shade])
    pic.ellipse(24, 24, 18, 14, C[body], clip=lambda x, y: y < 36)
    pic.ellipse(24, 30, 20, 8, C[body], clip=lambda x, y: y < 37)
    pic.ellipse(16, 16, 5, 3, C[light])
    pic.ellipse(17, 24, 2.5, 3.5, C["black"])
    pic.ellipse(30, 24, 2.5, 3.5, C["black"])
    pic.put(17, 22, C["white"])
    pic.put(30, 22, C["white"])
    pic.line(20, 30, 27, 30, C[shade])
    pic.outline(C["outline"])
    return pic


def make_bat(body="bat0", shade="bat1", light="bat2", eyes="red"):
    pic = Picture(64, 40)
    for side in (-1, 1):
        for i in range(3):
            tipx = 32 + side * (14 + i * 6)
            pic.line(32 + side * 6, 16, tipx, 6 + i * 2, C[shade], 2)
            pic.line(tipx, 6 + i * 2, 32 + side * (10 + i * 6), 26 + i, C[shade], 1.5)
        for y in range(8, 28):
            for x in range(64):
                dx = (x - 32) * side
                if 6 <= dx <= 31 and y >= 6 + (dx - 6) * 0.25 and y <= 30 - (dx - 6) * 0.35 - 3 * abs(math.sin(dx / 3.0)):
                    pic.put(x, y, C[body])
    pic.ellipse(32, 20, 8, 10, C[shade])
    pic.ellipse(32, 18, 7, 8, C[body])
    pic.line(27, 10, 25, 3, C[body], 2)
    pic.line(37, 10, 39, 3, C[body], 2)
    pic.ellipse(29, 17, 1.5, 1.5, C[eyes])
    pic.ellipse(35, 17, 1.5, 1.5, C[eyes])
    pic.put(30, 23, C["white"])
    pic.put(34, 23, C["white"])
    pic.ellipse(32, 14, 3, 1.5, C[light])
    pic.outline(C["outline"])
    return pic


def make_golem():
    pic = Picture(80, 96)
    pic.fill(24, 70, 12, 22, C["stone1"])
    pic.fill(44, 70, 12, 22, C["stone1"])
    pic.ellipse(40, 52, 26, 24, C["stone0"])
    pic.ellipse(40, 18, 13, 12, C["stone0"])
    for side in (-1, 1):
        pic.ellipse(40 + side * 28, 50, 8, 18, C["stone1"])
        pic.ellipse(40 + side * 29, 70, 9, 8, C["stone0"])
    for i in range(24):
        x, y = 18 + int(noise(i, 1, 9) * 44), 32 + int(noise(i, 2, 9) * 40)
        if pic.get(x, y) == C["stone0"]:
            pic.line(x, y, x + 3, y + 1, C["stone1"])
    pic.ellipse(30, 40, 6, 4, C["stone2"])
    pic.ellipse(52, 60, 8, 4, C["moss"])
    pic.ellipse(40, 8, 8, 3, C["moss"])
    pic.fill(32, 16, 16, 5, C["stone1"])
    pic.ellipse(35, 18, 2.5, 2, C["eyeglow"])
    pic.ellipse(45, 18, 2.5, 2, C["eyeglow"])
    pic.line(30, 45, 50, 45, C["stone1"])
    pic.line(40, 45, 40, 66, C["stone1"])
    pic.outline(C["outline"])
    return pic


# ---------------------------------------------------------------- the hero battler

POSES = ["idle", "right", "left", "skill", "dead", "damage", "status", "defend", "walkleft", "walkright",
         "victory", "item"]


# The colours of the plain hero; the demo's two heroes each get their own.
HERO_LOOK = {"hair": "hair", "hair1": "hair", "tunic0": "tunic0", "tunic1": "tunic1", "tunic2": "tunic2",
             "belt": "belt", "legs": "tunic1", "ponytail": False, "robe": False, "staff": False}
# Ann, the swordswoman: red hair tied back, a crimson tunic over dark legs.
SWORDSWOMAN_LOOK = {"hair": "redhair", "hair1": "redhair1", "tunic0": "crimson0", "tunic1": "crimson1",
                    "tunic2": "crimson2", "legs": "rock1", "ponytail": True}
# Bram, the healer: dark hair, a long white robe with a green sash, a staff with a crystal.
HEALER_LOOK = {"hair": "darkhair", "hair1": "darkhair", "tunic0": "robe0", "tunic1": "robe1",
               "tunic2": "robe2", "belt": "sash", "legs": "robe1", "robe": True, "staff": True}


def draw_hero(pic, ox, oy, pose, frame, look=None):
    """One 48x48 frame of a hero, facing left (towards the monsters), at (ox, oy); `look` names
    the colours (hair, tunic0-2, legs) and extras (ponytail, robe) of one hero."""
    look = dict(HERO_LOOK, **(look or {}))
    cx, ground = ox + 24, oy + 44
    if pose == "dead":
        pic.fill(ox + 8, ground - 8, 26, 6, C[look["tunic0"]])
        pic.fill(ox + 30, ground - 7, 8, 4, C["boots"])
        pic.ellipse(ox + 10, ground - 7, 5, 5, C["skin"])
        pic.ellipse(ox + 10, ground - 10, 5, 3, C[look["hair"]])
        pic.fill(ox + 14, ground - 4, 14, 2, C[look["tunic1"]])
        if look["ponytail"]:
            pic.line(ox + 4, ground - 9, ox + 1, ground - 4, C[look["hair"]], 2)
        pic.outline(C["outline"], ox, oy, 48, 48)
        return
    bob = (0, 1, 0)[frame] if pose in ("idle", "status", "victory") else 0
    lean = {"damage": 3, "status": 2, "defend": 0}.get(pose, 0)
    crouch = 4 if pose in ("defend", "status") else 0
    step = (frame - 1) * 3 if pose in ("walkleft", "walkright") else 0
    hip_y = ground - 14 + crouch
    # Legs and boots.
    for side, s in ((-1, step), (1, -step)):
        fx = cx + side * 3 + s
        pic.line(cx + side * 2, hip_y, fx, ground - 3, C[look["legs"]], 3)
        pic.fill(fx - 3, ground - 3, 6, 3, C["boots"])
    # Body.
    top = hip_y - 13 + bob
    pic.fill(cx - 6 + lean, top, 12, 14 - bob, C[look["tunic0"]])
    pic.fill(cx - 6 + lean, top + 9, 12, 2, C[look["belt"]])
    pic.fill(cx - 6 + lean, top, 3, 9, C[look["tunic2"]])
    # Head.
    hx, hy = cx + lean, top - 6
    pic.ellipse(hx, hy, 6, 6, C["skin"])
    pic.ellipse(hx + 1, hy - 3, 6.5, 4, C[look["hair"]], clip=lambda x, y: y < hy - 1 or x > hx + 3)
    eye = C["black"] if pose != "damage" else C["outline"]
    pic.put(hx - 3, hy, eye)
    if pose == "damage":
        pic.put(hx - 4, hy - 1, eye)
    # Arms: the front arm's hand position by pose and frame.
    shoulder = (cx - 3 + lean, top + 3)
    hand = {
        "idle": (cx - 8, top + 11),
        "right": [(cx + 6, top - 6), (cx - 4, top - 2), (cx - 13, top + 8)][frame],
        "left": [(cx + 4, top - 4), (cx - 6, top + 0), (cx - 14, top + 6)][frame],
        "skill": [(cx - 10, top + 2), (cx - 12, top - 4), (cx - 12, top - 10)][frame],
        "damage": (cx + 4, top + 10),
        "status": (cx - 4, top + 13),
        "defend": (cx - 10, top + 4),
        "walkleft": (cx - 5 - step, top + 11),
        "walkright": (cx - 5 + step, top + 11),
        "victory": [(cx - 6, top - 10), (cx - 7, top - 12), (cx - 6, top - 10)][frame],
        "item": [(cx - 10, top + 6), (cx - 11, top + 4), (cx - 11, top + 2)][frame],
    }[pose]
    if look["robe"]:  # a long robe over the legs, wider at the hem
        for row in range(hip_y - 1, ground - 4):
            half = 6 + (row - hip_y) // 3
            pic.fill(cx - half + lean // 2, row, 2 * half, 1, C[look["tunic0"]])
        pic.fill(cx - 6 + lean, ground - 6, 13, 2, C[look["tunic1"]])
    if look["ponytail"]:  # tied hair swinging behind the head
        pic.line(hx + 5, hy - 3, hx + 9, hy + 5 + bob, C[look["hair"]], 3)
        pic.line(hx + 8, hy + 3, hx + 9, hy + 7 + bob, C[look["hair1"]], 2)
    pic.line(cx + 4 + lean, top + 3, cx + 6 + lean, top + 11, C[look["tunic1"]], 3)
    pic.line(shoulder[0], shoulder[1], hand[0], hand[1], C[look["tunic2"]], 3)
    pic.ellipse(hand[0], hand[1], 1.8, 1.8, C["skin"])
    if pose == "defend":
        pic.ellipse(cx - 12, top + 6, 4, 8, C["steel1"])
        pic.ellipse(cx - 12, top + 6, 2, 5, C["steel0"])
    if look["staff"] and pose not in ("right", "left", "item"):  # the healer keeps the staff in hand
        pic.line(hand[0] - 2, hand[1] - 14, hand[0] + 1, hand[1] + 12, C["wood"], 2)
        pic.ellipse(hand[0] - 2, hand[1] - 15, 2.5, 2.5, C["crystal0"])
    if pose == "skill":
        r = 2 + frame * 2
        pic.ellipse(hand[0] - 2, hand[1] - 2, r, r, C["magic"])
        pic.put(hand[0] - 2, hand[1] - 2, C["white"])
    if pose == "item":
        pic.fill(hand[0] - 2, hand[1] - 6, 4, 5, C["potion"])
        pic.put(hand[0] - 1, hand[1] - 5, C["white"])
    if pose == "status":
        for k in range(3):
            a = (frame * 40 + k * 120) * math.pi / 180
            pic.put(hx + int(7 * math.cos(a)), hy - 9 + int(2 * math.sin(a)), C["eyeglow"])
    pic.outline(C["outline"], ox, oy, 48, 48)


def make_hero(look=None):
    pic = Picture(144, 48 * len(POSES))
    for row, pose in enumerate(POSES):
        for frame in range(3):
            draw_hero(pic, frame * 48, row * 48, pose, frame, look)
    return pic


# ---------------------------------------------------------------- the sword swing


def make_sword():
    pic = Picture(192, 64)
    # The blade turns from raised behind the hero to struck down in front (towards the left).
    for frame, angle in enumerate((60, 10, -50)):
        cx, cy = frame * 64 + 32, 32
        a = math.radians(180 - angle)
        hx, hy = cx + 4, cy + 4
        tx, ty = hx + 26 * math.cos(a), hy - 26 * math.sin(a)
        gx, gy = -math.sin(a) * 5, -math.cos(a) * 5
        pic.line(hx, hy, tx, ty, C["steel1"], 4)
        pic.line(hx, hy, tx, ty, C["steel0"], 2)
        pic.line(hx + (tx - hx) * 0.3, hy + (ty - hy) * 0.3, tx, ty, C["steel2"], 1)
        pic.line(hx + gx, hy - gy, hx - gx, hy + gy, C["gold"], 2)
        pic.line(hx, hy, hx - 6 * math.cos(a), hy + 6 * math.sin(a), C["belt"], 2.5)
        pic.outline(C["outline"], frame * 64, 0, 64, 64)
    return pic


# ---------------------------------------------------------------- battle animation cells


def make_slash():
    pic = Picture(480, 96)
    for cell in range(5):
        ox = cell * 96
        reach = 0.35 + cell * 0.18
        fade = cell >= 4
        for k in range(60):
            t = k / 59.0
            if t > reach:
                break
            a = math.radians(140 - 120 * t)
            r = 34
            x, y = ox + 48 + r * math.cos(a) - 10, 48 - r * math.sin(a) + 28 * t - 8
            w = 1 + 5 * math.sin(math.pi * min(1.0, t / reach))
            pic.ellipse(x, y, w * 0.8 + 1, w * 0.8 + 1, C["ice1"] if not fade else C["ice0"])
        for k in range(60):
            t = k / 59.0
            if t > reach:
                break
            a = math.radians(140 - 120 * t)
            x, y = ox + 48 + 34 * math.cos(a) - 10, 48 - 34 * math.sin(a) + 28 * t - 8
            w = 0.5 + 3 * math.sin(math.pi * min(1.0, t / reach))
            pic.ellipse(x, y, w * 0.6 + 0.5, w * 0.6 + 0.5, C["white"] if not fade else C["ice0"])
        if cell >= 2:
            for i in range(4 + cell):
                px = ox + 20 + int(noise(i, cell, 7) * 56)
                py = 20 + int(noise(i, cell, 8) * 56)
                pic.put(px, py, C["white"])
                pic.put(px + 1, py, C["ice0"])
    return pic


def make_spark():
    pic = Picture(480, 96)
    for cell in range(5):
        ox = cell * 96
        radius = [8, 16, 26, 34, 40][cell]
        core = [6, 10, 12, 8, 3][cell]
        for ray in range(12):
            a = ray * math.pi / 6 + cell * 0.15
            inner = radius * 0.3
            length = radius * (1.0 if ray % 2 == 0 else 0.65)
            color = C["spark1"] if cell < 4 else C["spark2"]
            pic.line(ox + 48 + inner * math.cos(a), 48 + inner * math.sin(a), ox + 48 + length * math.cos(a),
                     48 + length * math.sin(a), color, 3 if ray % 2 == 0 else 2)
            pic.line(ox + 48 + inner * math.cos(a), 48 + inner * math.sin(a),
                     ox + 48 + length * 0.8 * math.cos(a), 48 + length * 0.8 * math.sin(a), C["spark0"], 1)
        if core:
            pic.ellipse(ox + 48, 48, core, core, C["spark0"])
            pic.ellipse(ox + 48, 48, core * 0.5, core * 0.5, C["white"])
    return pic


# ---------------------------------------------------------------- main


def write_all(out):
    pictures = {
        "Backdrop/Grassland.png": make_backdrop(),
        "Monster/Slime.png": make_slime(),
        "Monster/Bat.png": make_bat(),
        "Monster/Golem.png": make_golem(),
        "BattleCharSet/Hero.png": make_hero(),
        "BattleWeapon/Sword.png": make_sword(),
        "Battle/Slash.png": make_slash(),
        "Battle/Spark.png": make_spark(),
    }
    for name, pic in pictures.items():
        write_png(os.path.join(out, name), pic, PALETTE)


def write_demo_only(out):
    """The pictures that only the demo game uses: its cave, its two heroes, two more monsters."""
    pictures = {
        "Backdrop/Cave.png": make_cave_backdrop(),
        "BattleCharSet/Swordswoman.png": make_hero(SWORDSWOMAN_LOOK),
        "BattleCharSet/Healer.png": make_hero(HEALER_LOOK),
        "Monster/SeaSlime.png": make_slime("seaslime0", "seaslime1", "seaslime2"),
        "Monster/BloodBat.png": make_bat("vbat0", "vbat1", "vbat2", "eyeglow"),
    }
    for name, pic in pictures.items():
        write_png(os.path.join(out, name), pic, PALETTE)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    demo = os.path.join(root, "assets", "demo")
    outs = sys.argv[1:] or [demo, os.path.join(root, "tests", "fixtures", "battle_art")]
    for out in outs:
        write_all(out)
        if os.path.abspath(out) == demo:
            write_demo_only(out)


if __name__ == "__main__":
    main()
