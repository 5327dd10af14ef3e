#!/usr/bin/env python3
"""Writes the seed corpus of GlyphFuzz into the folder given: glyph files as glyph-font writes
them, and broken ones."""
import os
import sys

SEEDS = {
    "glyph": b"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<font type=\"GHL\">\n  <description size=\"24\"/>\n"
             b"  <metrics ascender=\"23\" height=\"28\" descender=\"-6\"/>\n"
             b"  <char id=\" \" advance=\"8\"/>\n"
             b"  <char id=\"A\" advance=\"14\" offset=\"1 5\" rect=\"10 20 8 12\">\n"
             b"    <kerning id=\"V\" advance=\"-2\"/>\n  </char>\n"
             b"  <char id=\"&quot;\" advance=\"11\" offset=\"-1 21\" rect=\"45 145 13 13\"/>\n"
             b"  <char id=\"\xc3\xa9\" advance=\"9\"/>\n</font>\n",
    "bom": b"\xef\xbb\xbf<font type=\"GHL\"/><char id=\"A\" advance=\"1\"/>",
    "lower": b"<font type=\"ghl\"><char id=\"A\" advance=\"10\"/></font>",
    "duplicate": b"<font type=\"GHL\"><char id=\"A\"/><char id=\"A\"/><kerning id=\"B\" advance=\"1\"/><kerning id=\"B\" advance=\"2\"/></font>",
    "kerningfirst": b"<font type=\"GHL\"><kerning id=\"A\" advance=\"1\"/></font>",
    "badvalues": b"<font type=\"GHL\"><metrics ascender=\"x\"/><char id=\"\xc3\" advance=\"far\" offset=\"1\" rect=\"1 2 3\"/><char id=\"\"/></font>",
    "unclosed": b"<font type=\"GHL\"><char id=\"A\" advance=\"10\"",
    "comment": b"<font type=\"GHL\"><!-- <char id=\"A\"/>",
    "empty": b"",
}


def main() -> None:
    folder = sys.argv[1]
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
