#!/usr/bin/env python3
"""Writes the seed corpus of ArchiveBlockFuzz into the folder given: a selector byte (bit 0:
zip or lz4, then the reader), then a stream of a magic header and archive blocks: CRC-32 of the
compressed bytes or 0, uncompressed size, compressed size, compressed bytes, little-endian."""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Support"))
from SeedWriter import lz4_literals  # noqa: E402

MAGIC = b"HTF1"
VERSION = 2


def block(data: bytes, packed: bytes, crc: bool) -> bytes:
    check = zlib.crc32(packed) if crc else 0
    return struct.pack("<III", check, len(data), len(packed)) + packed


def selector(lz4: bool, reader: int) -> bytes:
    return bytes([(reader << 1) | (1 if lz4 else 0)])


def main() -> None:
    folder = sys.argv[1]
    sample = b"".join(b"frame %d; " % (i % 37) for i in range(300))
    header = MAGIC + struct.pack("<I", VERSION)
    seeds = {}
    for lz4 in (False, True):
        kind = "lz4" if lz4 else "zip"
        packed = lz4_literals(sample) if lz4 else zlib.compress(sample, 9)
        small = lz4_literals(b"x") if lz4 else zlib.compress(b"x")
        seeds[f"{kind}-data"] = selector(lz4, 0) + header + block(sample, packed, True)
        seeds[f"{kind}-data-nocrc"] = selector(lz4, 0) + header + block(sample, packed, False)
        seeds[f"{kind}-blocks"] = selector(lz4, 1) + block(sample, packed, True) + block(b"x", small, False)
        seeds[f"{kind}-inplace"] = selector(lz4, 2) + block(sample, packed, True)
        seeds[f"{kind}-cut"] = selector(lz4, 1) + block(sample, packed, True)[:-7]
        seeds[f"{kind}-lying-size"] = selector(lz4, 2) + struct.pack("<III", 0, 5, len(packed)) + packed
    seeds["header"] = selector(False, 3) + header + struct.pack("<I", 12)
    seeds["wrong-magic"] = selector(True, 0) + b"ACF1" + struct.pack("<I", VERSION)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
