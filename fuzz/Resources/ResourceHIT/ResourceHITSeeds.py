#!/usr/bin/env python3
"""Writes the seed corpus of ResourceHITFuzz into the folder given: eight probe bytes, then a
hit-mask file whose mip buffer is one lz4 archive block, among them masks whose header declares
more levels or pixels than the bytes hold."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Support"))
from SeedWriter import lz4_literals  # noqa: E402


def hit(width, height, mip_count, mips=None):
    if mips is None:
        mips = b"".join(bytes([(37 * level + 90) & 255]) * ((width >> level) * (height >> level)) for level in range(mip_count))
    packed = lz4_literals(mips)
    out = struct.pack("<IIIIII", 0x31544948, 5, width, height, mip_count, len(mips))
    return out + struct.pack("<III", 0, len(mips), len(packed)) + packed


PROBES = bytes([0, 0, 255, 255, 128, 64, 200, 3])

FILES = {
    "mask": hit(16, 8, 3),
    "odd": hit(5, 3, 2),
    "deep-levels": hit(2, 2, 6, b"\x01\x02\x03\x04\x05"),
    "short-rows": hit(8, 8, 1, b"\xff" * 8),
    "no-levels": hit(4, 4, 0, b"\xff" * 16),
    "empty": hit(0, 0, 1, b""),
}


def main() -> None:
    folder = sys.argv[1]
    for name, data in FILES.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(PROBES + data)


if __name__ == "__main__":
    main()
