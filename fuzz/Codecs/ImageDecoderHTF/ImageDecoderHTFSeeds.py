#!/usr/bin/env python3
"""Writes the seed corpus of ImageDecoderHTFFuzz into the folder given: a mode byte, a pitch
byte, then a compressed texture file with its levels as lz4 archive blocks."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Support"))
from SeedWriter import block, write_seeds  # noqa: E402


def htf(width, height, code, levels, version=2):
    out = struct.pack("<IIIIII", 0x31465448, version, width, height, code, len(levels))
    return out + b"".join(block(bytes((i * 7 + n) & 0xFF for i in range(size))) for n, size in enumerate(levels))


FILES = {
    "dxt1-4x4": htf(4, 4, 1, [8]),
    "dxt1-mips": htf(32, 16, 1, [256, 64, 16, 8]),
    "etc1": htf(8, 8, 2, [32, 8]),
    "pvrtc": htf(16, 16, 3, [128, 32]),
    "unknown-format": htf(8, 8, 9, [32]),
    "version-1": htf(4, 4, 1, [8], version=1),
}


def main() -> None:
    write_seeds(FILES)


if __name__ == "__main__":
    main()
