#!/usr/bin/env python3
"""Writes the seed corpus of DirectoryPathFuzz into the folder given: an operation byte
(0 exists, 1 remove file, 2 folder exists, 3 create folder, 4 remove folder, 5 write, 6 read,
7 map), then a relative path."""
import os
import sys

PATHS = [
    b"Game.ini", b"Data/level.xml", b"Data", b"New/Folder", b"../outside.txt", b"..\\outside.txt",
    b"Data/../../outside.txt", b"..\x00x", b"/etc/passwd", b"C:/x", b"link/kept.txt", b"link",
    b"link/new.txt", b"./Game.ini", b"Data//level.xml", b"",
]


def main() -> None:
    folder = sys.argv[1]
    index = 0
    for path in PATHS:
        for operation in range(8):
            with open(os.path.join(folder, "path%03d" % index), "wb") as out:
                out.write(bytes([operation]) + path)
            index += 1


if __name__ == "__main__":
    main()
