#!/usr/bin/env python3
"""Writes the seed corpus of PickDecoderHITFuzz into the folder given: a mode byte (bit 0
asks with a buffer one byte short), a pitch byte, then a hit-mask file whose mip buffer is one
lz4 archive block."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Support"))
from SeedWriter import lz4_literals  # noqa: E402


def hit(width, height, mip_count, version=5, mip_size=None):
    mips = b"".join(bytes([255 - level]) * ((width >> level) * (height >> level)) for level in range(mip_count))
    size = len(mips) if mip_size is None else mip_size
    packed = lz4_literals(mips)
    out = struct.pack("<IIIIII", 0x31544948, version, width, height, mip_count, size)
    return out + struct.pack("<III", 0, len(mips), len(packed)) + packed


FILES = {
    "mask": (0, hit(16, 8, 3)),
    "odd": (0, hit(5, 3, 2)),
    "short-buffer": (1, hit(8, 8, 1)),
    "raised-size": (0, hit(8, 8, 2, mip_size=100000)),
    "version-4": (0, hit(4, 4, 1, version=4)),
}


def main() -> None:
    folder = sys.argv[1]
    for name, (mode, data) in FILES.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(bytes([mode, 0]) + data)


if __name__ == "__main__":
    main()
