#!/usr/bin/env python3
"""Zips a game folder, the folder itself at the archive's root, as games are downloaded.

Usage: zip_game.py FOLDER ARCHIVE.zip
"""
import os
import sys
import zipfile


def main(folder, archive_path):
    parent, name = os.path.split(os.path.abspath(folder))
    with zipfile.ZipFile(archive_path, "w", zipfile.ZIP_DEFLATED) as archive:
        for root, _, files in os.walk(os.path.join(parent, name)):
            for file_name in sorted(files):
                path = os.path.join(root, file_name)
                archive.write(path, os.path.relpath(path, parent))


if __name__ == "__main__":
    main(*sys.argv[1:3])
