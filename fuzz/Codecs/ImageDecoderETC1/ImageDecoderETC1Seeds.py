#!/usr/bin/env python3
"""Writes the seed corpus of ImageDecoderETC1Fuzz into the folder given: a mode byte, a pitch
byte, then a PKM ("PKM 10") file with ETC1 blocks."""
import os
import struct
import sys


def pkm(padded_width, padded_height, width, height, data_type=0, size=None):
    header = b"PKM 10" + struct.pack(">HHHHH", data_type, padded_width, padded_height, width, height)
    data = b""
    for level in range(data_type + 1):
        w, h = max(padded_width >> level, 1), max(padded_height >> level, 1)
        data += bytes((i * 11 + level) & 0xFF for i in range(8 * ((w + 3) // 4) * ((h + 3) // 4)))
    if size is not None:
        data = data[:size]
    return header + data


FILES = {
    "square": pkm(8, 8, 8, 8),
    "padded": pkm(8, 4, 5, 3),
    "levels": pkm(16, 16, 16, 16, data_type=2),
    "over-padded": pkm(8, 8, 4, 8),
    "short": pkm(16, 16, 16, 16, size=30),
}


def main() -> None:
    folder = sys.argv[1]
    for name, data in FILES.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(bytes([0x06, 0]) + data)


if __name__ == "__main__":
    main()
