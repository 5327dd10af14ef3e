#!/usr/bin/env python3
"""Writes the seed corpus of ImageDecoderArchiveFuzz into the folder given: a mode byte, a
pitch byte, a kind byte (bit 0 archive, bit 1 three channels), width - 1, height - 1, a size
skew byte, then raw rows or one lz4 block of them."""
import os
import sys


def lz4_literals(data: bytes) -> bytes:
    """One lz4 block that holds the data as literals only."""
    length = len(data)
    if length < 15:
        return bytes([length << 4]) + data
    out = bytearray([0xF0])
    rest = length - 15
    while rest >= 255:
        out.append(255)
        rest -= 255
    out.append(rest)
    return bytes(out) + data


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
