#!/usr/bin/env python3
"""Writes the seed corpus of ImageDecoderACFFuzz into the folder given: a mode byte, a pitch
byte (bit 0 shrinks the buffer by one byte, the rest widens the pitch), then an alpha image
file with its levels as lz4 archive blocks."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Support"))
from SeedWriter import block  # noqa: E402


def acf(width, height, levels, version=1):
    out = struct.pack("<IIIII", 0x31464341, version, width, height, len(levels))
    return out + b"".join(block(bytes((i * 5 + n) & 0xFF for i in range(size))) for n, size in enumerate(levels))


FILES = {
    "tight": (0, acf(10, 6, [60])),
    "padded-pitch": (8, acf(10, 6, [60])),
    "texture-sized": (0, acf(10, 6, [128, 32])),
    "mips": (0, acf(16, 8, [128, 32, 8])),
    "short-buffer": (1, acf(8, 8, [64])),
    "version-2": (0, acf(4, 4, [16], version=2)),
}


def main() -> None:
    folder = sys.argv[1]
    for name, (pitch, data) in FILES.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(bytes([0, pitch]) + data)


if __name__ == "__main__":
    main()
