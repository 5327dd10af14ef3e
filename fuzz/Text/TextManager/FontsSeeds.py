#!/usr/bin/env python3
"""Writes the seed corpus of FontsFuzz into the folder given: fonts INIs over the glyph file
"glyph.xml" that the program puts beside them."""
import os
import sys

SEEDS = {
    "fonts": b"[GAME_FONTS]\nFont = Main\nFont = Small\nDefault = Main\n"
             b"[Main]\nGlyph = glyph.xml\nImage = main.png\nOutline = main_outline.png\n"
             b"ColorFont = 255 255 255 255\nColorOutline = 0 0 0 255\nLineOffset = 2\nCharOffset = -1\n"
             b"[Small]\nGlyph = glyph.xml\nImage = small.png\n",
    "default": b"[GAME_FONTS]\nDefault = Nowhere\n",
    "twice": b"[GAME_FONTS]\nFont = A\nFont = A\n[A]\nGlyph = glyph.xml\nImage = a.png\n",
    "missing": b"[GAME_FONTS]\nFont = A\nFont = B\n[A]\nGlyph = glyph.xml\nImage = a.png\n[B]\nImage = b.png\n",
    "noglyph": b"[GAME_FONTS]\nFont = A\n[A]\nGlyph = none.xml\nImage = a.png\n",
    "badvalues": b"[GAME_FONTS]\nFont = A\n[A]\nGlyph = glyph.xml\nImage = a.png\nColorFont = red\nLineOffset = far\n",
    "selfglyph": b"[GAME_FONTS]\nFont = A\n[A]\nGlyph = fonts.ini\nImage = a.png\n",
    "broken": b"[GAME_FONTS\nFont\n= x\n[]\n",
    "empty": b"",
}


def main() -> None:
    folder = sys.argv[1]
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
