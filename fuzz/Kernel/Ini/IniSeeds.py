#!/usr/bin/env python3
"""Writes the seed corpus of IniFuzz into the folder given: section and key names, each with its
length byte in front, then the text of an INI file."""
import os
import sys


def seed(section: bytes, key: bytes, text: bytes) -> bytes:
    return bytes([len(section)]) + section + bytes([len(key)]) + key + text


SEEDS = {
    "game": seed(b"Game", b"Title", b"[Game]\nTitle = Lantern\nWidth = 1024\nFullscreen = 1\n"),
    "resolution": seed(b"Window", b"Size", b"[Window]\r\nSize = 1024;768\r\nColour = 0.5;0.25;1;1\r\n"),
    "lists": seed(b"Paks", b"Pak", b"[Paks]\nPak = Base\nPak = Music\nPak = Levels\n"),
    "viewports": seed(b"Game", b"AspectRatioViewport",
                      b"[Game]\nAspectRatioViewport = 4;3 0;0;1024;768\nAspectRatioViewport = 16;9 0 0 1366 768\n"),
    "quoted": seed(b"Locale", b"Name", b"; comment\n# other\n[Locale]\nName = \"  spaced ; value \"\nWide = \xc3\xa9t\xc3\xa9\n"),
    "numbers": seed(b"Params", b"Count", b"[Params]\nCount = -12\nBig = 4294967296\nReal = 1e39\nHex = 0x10\n"),
    "broken": seed(b"A", b"k", b"[A\nk\n= v\n[]\n"),
    "empty": seed(b"", b"", b""),
}


def main() -> None:
    folder = sys.argv[1]
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
