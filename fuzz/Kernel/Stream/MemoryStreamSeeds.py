#!/usr/bin/env python3
"""Writes the seed corpus of MemoryStreamFuzz into the folder given: an operation count, the
operations (kind byte, 32-bit little-endian argument) and a payload."""
import os
import struct
import sys


def seed(operations, payload: bytes) -> bytes:
    data = bytes([len(operations)])
    for kind, argument in operations:
        data += struct.pack("<BI", kind, argument)
    return data + payload


SEEDS = {
    "reads": seed([(0, 4), (1, 0), (0, 100), (3, 2), (1, 1)], bytes(range(64))),
    "skips": seed([(3, 10), (2, 3), (0, 16), (3, 0xFFFFFFFF), (1, 0)], b"abcdefghijklmnopqrstuvwxyz"),
    "seeks": seed([(1, 5), (1, 0xFFFFFFFF), (0, 1), (2, 1), (3, 0)], b"0123456789"),
    "wrap": seed([(2, 0xFFFFFFFF), (2, 0x40000001), (0, 0)], b"\x00" * 40),
    "empty": seed([(0, 1), (1, 0), (2, 0), (3, 0)], b""),
}


def main() -> None:
    folder = sys.argv[1]
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
