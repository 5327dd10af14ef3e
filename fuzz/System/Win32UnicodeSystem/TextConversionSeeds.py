#!/usr/bin/env python3
"""Writes the seed corpus of TextConversionFuzz into the folder given: a control byte (bit 0
sized, bit 1 the engine's service, bit 2 UTF-8 to UTF-16, bits 5-7 room taken away), then UTF-8
text or UTF-16 little-endian units."""
import os
import sys

TEXTS = ["Lantern", "Mémoire — 記憶", "😀 emoji", "", "a\u0000b"]


def main() -> None:
    folder = sys.argv[1]
    index = 0
    for text in TEXTS:
        for control in (0x04, 0x05, 0x06, 0x27, 0x00, 0x01, 0x02, 0x23):
            if control & 4:
                body = text.encode("utf-8")
            else:
                body = text.encode("utf-16-le")
            with open(os.path.join(folder, "text%02d" % index), "wb") as out:
                out.write(bytes([control]) + body)
            index += 1
    broken = {
        "overlong": bytes([0x05]) + b"\xc0\xaf",
        "surrogate-utf8": bytes([0x04]) + b"\xed\xa0\x80",
        "cut-utf8": bytes([0x04]) + "記".encode("utf-8")[:2],
        "lone-high": bytes([0x00]) + b"\x00\xd8A\x00",
        "lone-low": bytes([0x03]) + b"\x00\xdc",
    }
    for name, data in broken.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
