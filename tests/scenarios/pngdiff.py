#!/usr/bin/env python3
"""Compares the pixels of two PNG files (8-bit RGB or palette, not interlaced).

Usage: pngdiff.py ACTUAL GOLDEN   exits 0 when the pictures are the same, 1 otherwise.
With TORVEL_REBASELINE=1 the golden file is replaced by the actual one instead.
"""
import os
import shutil
import struct
import sys
import zlib


def decode(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG file")
    pos, idat, palette = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or colour not in (2, 3):
        raise ValueError(path + ": unsupported PNG")
    step = 3 if colour == 2 else 1
    raw, stride = zlib.decompress(idat), width * step
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b, c = prev[i], prev[i - step] if i >= step else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if colour == 2 else b"".join(palette[3 * v:3 * v + 3] for v in line))
        prev = line
    return width, height, rows


def main():
    actual, golden = sys.argv[1], sys.argv[2]
    if os.environ.get("TORVEL_REBASELINE") == "1":
        os.makedirs(os.path.dirname(golden), exist_ok=True)
        shutil.copyfile(actual, golden)
        return 0
    a, g = decode(actual), decode(golden)
    if a[:2] != g[:2]:
        print("size %dx%d, golden %dx%d" % (a[0], a[1], g[0], g[1]))
        return 1
    differing = sum(1 for ra, rg in zip(a[2], g[2]) for i in range(0, len(ra), 3) if ra[i:i + 3] != rg[i:i + 3])
    if differing:
        print("%d pixels differ from %s" % (differing, golden))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
