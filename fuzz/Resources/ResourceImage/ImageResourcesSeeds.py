#!/usr/bin/env python3
"""Writes the seed corpus of ImageResourcesFuzz into the folder given: a byte that picks the
decoder (0 png, 1 jpeg, 2 webp, ...), then the file the resources read: small PNG files of each
channel count, one cut short, one whose header claims a huge picture, and bytes that are no
image."""
import os
import struct
import sys
import zlib


def chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, color_type, rows=None):
    samples = {0: 1, 2: 3, 6: 4}[color_type]
    if rows is None:
        rows = height
    raw = b"".join(b"\x00" + bytes((y * 13 + x) & 0xFF for x in range(width * samples)) for y in range(rows))
    header = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


SEEDS = {
    "png-gray": bytes([0]) + png(5, 5, 0),
    "png-rgb": bytes([0]) + png(5, 5, 2),
    "png-rgba": bytes([0]) + png(7, 3, 6),
    "png-short": bytes([0]) + png(6, 6, 6)[:60],
    "png-huge": bytes([0]) + png(65536, 65536, 6, rows=1),
    "jpeg-none": bytes([1]) + b"\xff\xd8\xff\xe0 not really",
    "dds-none": bytes([5]) + b"DDS " + bytes(124),
    # No bytes at all: the input on which the program makes its services and plug-ins, which must
    # also end with nothing left behind when the program exits.
    "empty": b"",
}


def main() -> None:
    folder = sys.argv[1]
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
