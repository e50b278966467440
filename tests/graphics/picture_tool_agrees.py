#!/usr/bin/env python3
"""torvel-data picture agrees with ImageMagick on 8-bit PNG and BMP files that ImageMagick
writes: for every pixel, the palette entry that our index names is the colour ImageMagick
decodes there, and our palette matches ImageMagick's colour map entry by entry.

Usage: picture_tool_agrees.py TORVEL_DATA WORK_FOLDER
"""
import os
import re
import subprocess
import sys


# ImageMagick's own programs (a wrapper of the same name earlier on the path may alter pictures).
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"
IDENTIFY = "/usr/bin/identify" if os.path.exists("/usr/bin/identify") else "identify"


def run(*args):
    return subprocess.run(args, check=True, capture_output=True).stdout


def colour_map(path):
    """ImageMagick's colour map of a palette picture: {index: (r, g, b)}."""
    text = run(IDENTIFY, "-verbose", path).decode()
    entries = {}
    inside = False
    for line in text.splitlines():
        if line.strip().startswith("Colormap:"):
            inside = True
            continue
        if inside:
            m = re.match(r"\s*(\d+):\s*\(\s*(\d+),\s*(\d+),\s*(\d+)", line)
            if not m:
                break
            entries[int(m.group(1))] = tuple(int(v) for v in m.group(2, 3, 4))
    return entries


def check(tool, work, name, make):
    path = os.path.join(work, name)
    run(CONVERT, *make[:-1], make[-1] + path)
    indices_path, palette_path = path + ".indices", path + ".palette"
    out = run(tool, "picture", path, "--indices", indices_path, "--palette", palette_path, "-o", path + ".png")
    width, height = 48, 32
    assert out.decode().strip() == f"{width}x{height} 8", (name, out)
    indices = open(indices_path, "rb").read()
    palette = open(palette_path, "rb").read()
    assert len(indices) == width * height and len(palette) == 768, name
    rgb = run(CONVERT, path, "-depth", "8", "rgb:-")
    assert len(rgb) == 3 * width * height, name
    for i, index in enumerate(indices):
        ours = tuple(palette[3 * index:3 * index + 3])
        theirs = tuple(rgb[3 * i:3 * i + 3])
        assert ours == theirs, f"{name}: pixel {i % width},{i // width}: {ours} != {theirs}"
    cmap = colour_map(path)
    assert cmap, f"{name}: ImageMagick reported no colour map"
    for index, colour in cmap.items():
        assert tuple(palette[3 * index:3 * index + 3]) == colour, f"{name}: palette entry {index}"
    # The PNG we wrote decodes to the same colours.
    again = run(CONVERT, path + ".png", "-depth", "8", "rgb:-")
    assert again == rgb, f"{name}: written PNG differs"
    print(f"{name}: {len(set(indices))} colours agree")


def main():
    tool, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    source = ["-seed", "7", "-size", "48x32", "plasma:fractal"]
    check(tool, work, "palette.png", source + ["-colors", "200", "-type", "Palette", "-define", "png:bit-depth=8",
                                                "-define", "png:color-type=3", "PNG8:"])
    check(tool, work, "gradient.png", ["-size", "48x32", "gradient:red-blue", "-colors", "64", "-type", "Palette",
                                       "-define", "png:bit-depth=8", "PNG8:"])
    check(tool, work, "plain.bmp", source + ["-colors", "200", "-type", "Palette", "BMP3:"])
    check(tool, work, "rle8.bmp", source + ["-colors", "200", "-type", "Palette", "-compress", "RLE", "BMP3:"])
    check(tool, work, "sixteen.bmp", source + ["-colors", "16", "-type", "Palette", "BMP3:"])
    print("5 passed, 0 failed")


if __name__ == "__main__":
    main()
