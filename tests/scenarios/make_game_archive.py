#!/usr/bin/env python3
"""Writes a zip archive of a game folder for the archive scenarios, plain or hostile.

Usage: make_game_archive.py KIND GAME_FOLDER ARCHIVE

Kinds:
  in-folder   the game in one folder at the archive's root ("Shore/...")
  at-root     the game at the archive's root
  bomb        at-root, with the database replaced by 200 MB of zeros (about 200 KB deflated)
  picture-bomb  at-root, the title picture Title/Demo.png 100 MB of zeros (more than a picture
              file may hold)
  music-bomb  at-root, the title music Music/Title.mid 100 MB of zeros
  sound-bomb  at-root, the decision sound Sound/Decision.wav an MS ADPCM wave of 100 MB
  bzip2-bomb  at-root, the database 100 MB of zeros packed with bzip2 (a few hundred bytes; within
              the cap of a data file, beyond what any method may pack)
  sjis-utf8   at-root, with members whose Shift-JIS names are marked UTF-8, as old tools wrote them
  lying       at-root, the database's 50 MB of zeros claiming to be 100 bytes in both headers
  claims      at-root, the database claiming 100 MB for a few KB of deflated data
  dot-dot     at-root, but the title pictures stored as "../Title/..." and members "../../escape"
              and "/absolute" beside them
  many        at-root, with 10,000 empty members more in "Extra/"
  deep        at-root, with 100 empty members more, each 2,000 folders deep in its own folder
  too-deep    at-root, with one empty member 32,000 folders deep (a name of 64 KB)
  too-many    70,000 empty members and no game
  no-game     a zip with a text file only
  two-games   the game twice, in the folders "One/" and "Two/"
  checksum    at-root, stored without compression, one byte of the map tree's data changed
  scribbled   in-folder, with the archive's directory overwritten in its middle
  truncated   in-folder, the last 200 bytes cut off (its directory's end is missing)
  not-zip     4 KB of random bytes
"""
import os
import random
import struct
import sys
import zipfile


def game_files(folder):
    for top, _, names in sorted(os.walk(folder)):
        for name in sorted(names):
            if name.lower().startswith("save"):
                continue  # a save left in the folder is no part of the game
            path = os.path.join(top, name)
            yield path, os.path.relpath(path, folder).replace(os.sep, "/")


def write_game(archive, folder, prefix="", rename=lambda name: name, skip=()):
    for path, name in game_files(folder):
        if name in skip:
            continue
        archive.write(path, prefix + rename(name))


def zeros_member(archive, name, size, head=b"", method=zipfile.ZIP_DEFLATED):
    info = zipfile.ZipInfo(name)
    info.compress_type = method
    with archive.open(info, "w", force_zip64=size > 0x7FFFFFFF) as out:
        out.write(head)
        chunk = bytes(1 << 20)
        for _ in range(size >> 20):
            out.write(chunk)


def adpcm_wave_head(data_bytes):
    """The head of a mono MS ADPCM wave at 22,050 Hz whose data chunk holds `data_bytes`."""
    coefficients = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]
    extra = struct.pack("<HH", 1012, len(coefficients)) + b"".join(struct.pack("<hh", *c) for c in coefficients)
    fmt = struct.pack("<HHIIHHH", 2, 1, 22050, 11155, 512, 4, len(extra)) + extra
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", data_bytes)
    return b"RIFF" + struct.pack("<I", len(body) + data_bytes) + body


def mark_names_utf8(path):
    """Names "Picture/SJIS.png" in Shift-JIS ("ソル") and sets the flag that marks a name UTF-8 on
    every member, as old tools did for any name."""
    data = bytearray(open(path, "rb").read().replace(b"Picture/SJIS.png", b"Picture/\x83\x5c\x83\x8b.png"))
    for signature, flags in ((b"PK\x03\x04", 6), (b"PK\x01\x02", 8)):
        at = data.find(signature)
        while at >= 0:
            data[at + flags + 1] |= 0x08
            at = data.find(signature, at + 4)
    open(path, "wb").write(data)


def patch_size(path, member, claimed):
    """Sets the uncompressed size of `member` in its local header and the central directory."""
    data = bytearray(open(path, "rb").read())
    with zipfile.ZipFile(path) as archive:
        local = archive.getinfo(member).header_offset
    struct.pack_into("<I", data, local + 22, claimed)
    central = data.find(b"PK\x01\x02")
    encoded = member.encode()
    while central >= 0:
        name_length = struct.unpack_from("<H", data, central + 28)[0]
        if data[central + 46:central + 46 + name_length] == encoded:
            struct.pack_into("<I", data, central + 24, claimed)
            break
        central = data.find(b"PK\x01\x02", central + 4)
    open(path, "wb").write(data)


def central_directory_offset(path):
    data = open(path, "rb").read()
    end = data.rfind(b"PK\x05\x06")
    return struct.unpack_from("<I", data, end + 16)[0], end


def main(kind, folder, target):
    deflated = zipfile.ZIP_DEFLATED
    if kind == "not-zip":
        open(target, "wb").write(random.Random(7).randbytes(4096))
        return
    if kind == "lying":
        with zipfile.ZipFile(target, "w", deflated) as archive:
            write_game(archive, folder, skip={"TORVEL_RT.ldb"})
            zeros_member(archive, "TORVEL_RT.ldb", 50 << 20)
        patch_size(target, "TORVEL_RT.ldb", 100)
        return
    if kind == "claims":
        with zipfile.ZipFile(target, "w", deflated) as archive:
            write_game(archive, folder, skip={"TORVEL_RT.ldb"})
            zeros_member(archive, "TORVEL_RT.ldb", 4 << 20)
        patch_size(target, "TORVEL_RT.ldb", 100 << 20)
        return
    compression = zipfile.ZIP_STORED if kind == "checksum" else deflated
    with zipfile.ZipFile(target, "w", compression) as archive:
        if kind in ("in-folder", "scribbled", "truncated"):
            write_game(archive, folder, prefix="Shore/")
        elif kind in ("at-root", "checksum"):
            write_game(archive, folder)
        elif kind == "bomb":
            write_game(archive, folder, skip={"TORVEL_RT.ldb"})
            zeros_member(archive, "TORVEL_RT.ldb", 200 << 20)
        elif kind == "picture-bomb":
            write_game(archive, folder, skip={"Title/Demo.png"})
            zeros_member(archive, "Title/Demo.png", 100 << 20, b"\x89PNG\r\n\x1a\n")
        elif kind == "music-bomb":
            write_game(archive, folder, skip={"Music/Title.mid"})
            zeros_member(archive, "Music/Title.mid", 100 << 20, b"MThd")
        elif kind == "sound-bomb":
            write_game(archive, folder, skip={"Sound/Decision.wav"})
            zeros_member(archive, "Sound/Decision.wav", 100 << 20, adpcm_wave_head(100 << 20))
        elif kind == "bzip2-bomb":
            write_game(archive, folder, skip={"TORVEL_RT.ldb"})
            zeros_member(archive, "TORVEL_RT.ldb", 100 << 20, method=zipfile.ZIP_BZIP2)
        elif kind == "sjis-utf8":
            write_game(archive, folder)
            archive.writestr("Picture/SJIS.png", "picture")  # named in Shift-JIS below
        elif kind == "dot-dot":
            write_game(archive, folder, rename=lambda n: "../" + n if n.startswith("Title/") else n)
            archive.writestr("../../escape.txt", "outside")
            archive.writestr("/absolute.txt", "outside")
        elif kind == "many":
            write_game(archive, folder)
            for i in range(10000):
                archive.writestr(f"Extra/{i:05d}.txt", "")
        elif kind == "deep":
            write_game(archive, folder)
            for i in range(100):
                archive.writestr(f"Deep{i:03d}/" + "a/" * 2000 + "end.txt", "")
        elif kind == "too-deep":
            write_game(archive, folder)
            archive.writestr("a/" * 32000 + "end.txt", "")
        elif kind == "too-many":
            for i in range(70000):
                archive.writestr(zipfile.ZipInfo(f"{i:05d}"), "")
        elif kind == "no-game":
            archive.writestr("readme.txt", "no game here")
        elif kind == "two-games":
            write_game(archive, folder, prefix="One/")
            write_game(archive, folder, prefix="Two/")
        else:
            sys.exit(f"unknown kind {kind}")
    if kind == "sjis-utf8":
        mark_names_utf8(target)
    elif kind == "checksum":
        data = bytearray(open(target, "rb").read())
        with zipfile.ZipFile(target) as archive:
            info = archive.getinfo("TORVEL_RT.lmt")
        data[info.header_offset + 30 + len(info.filename) + 8] ^= 0xFF
        open(target, "wb").write(data)
    elif kind == "scribbled":
        start, end = central_directory_offset(target)
        data = bytearray(open(target, "rb").read())
        middle = (start + end) // 2
        data[middle:middle + 64] = random.Random(3).randbytes(64)
        open(target, "wb").write(data)
    elif kind == "truncated":
        data = open(target, "rb").read()
        open(target, "wb").write(data[:-200])


if __name__ == "__main__":
    main(*sys.argv[1:4])
