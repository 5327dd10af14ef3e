#!/usr/bin/env python3
"""Writes the seed corpus of ImageDecoderArchiveFuzz into the folder given: a mode byte, a
pitch byte, a kind byte (bit 0 archive, bit 1 three channels), width - 1, height - 1, a size
skew byte, then raw rows or one lz4 block of them."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Support"))
from SeedWriter import lz4_literals  # noqa: E402


def rows(width, height, channels):
    return bytes((i * 17 + 3) & 0xFF for i in range(width * height * channels))


def seed(kind, width, height, data, pitch=0, skew=0, mode=0x06):
    return bytes([mode, pitch, kind, width - 1, height - 1, skew]) + data


SEEDS = {
    "memory-4": seed(0, 5, 3, rows(5, 3, 4)),
    "memory-3": seed(2, 4, 4, rows(4, 4, 3), pitch=4),
    "memory-short": seed(0, 8, 8, rows(8, 2, 4)),
    "archive-4": seed(1, 6, 2, lz4_literals(rows(6, 2, 4))),
    "archive-3-pitch": seed(3, 5, 5, lz4_literals(rows(5, 5, 3)), pitch=6),
    "archive-skewed": seed(1, 4, 4, lz4_literals(rows(4, 4, 4)), skew=1),
    "archive-memory-stream": seed(1, 3, 3, lz4_literals(rows(3, 3, 4)), mode=0x07),
}


def main() -> None:
    folder = sys.argv[1]
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
