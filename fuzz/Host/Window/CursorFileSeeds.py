#!/usr/bin/env python3
"""Writes the seed corpus of CursorFileFuzz into the folder given: cursor files (.cur) of 1, 4,
8, 24 and 32 bits per pixel, one with several images, and a cut one."""
import os
import struct
import sys


def row_size(width: int, bits: int) -> int:
    return ((width * bits + 31) // 32) * 4


def image(width: int, height: int, bits: int) -> bytes:
    palette = b""
    if bits <= 8:
        palette = b"".join(struct.pack("<BBBB", i * 37 % 256, i * 91 % 256, i * 13 % 256, 0) for i in range(1 << bits))
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    colour = bytes((x * 7 + y) % 256 for y in range(height) for x in range(row_size(width, bits)))
    mask = bytes((0xF0 if y % 2 else 0x0F) for y in range(height) for _ in range(row_size(width, 1)))
    return header + palette + colour + mask


def cursor(images) -> bytes:
    directory = struct.pack("<HHH", 0, 2, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    data = b""
    for width, height, bits, hot_x, hot_y in images:
        body = image(width, height, bits)
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, hot_x, hot_y, len(body), offset + len(data))
        data += body
    return directory + entries + data


def main() -> None:
    folder = sys.argv[1]
    seeds = {
        "mono": cursor([(16, 16, 1, 0, 0)]),
        "four": cursor([(8, 8, 4, 3, 3)]),
        "palette": cursor([(32, 32, 8, 5, 7)]),
        "true": cursor([(16, 16, 24, 15, 15)]),
        "alpha": cursor([(32, 32, 32, 40, 40)]),
        "several": cursor([(48, 48, 8, 1, 1), (32, 32, 32, 2, 2), (16, 16, 4, 3, 3)]),
        "cut": cursor([(16, 16, 8, 0, 0)])[:-40],
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
