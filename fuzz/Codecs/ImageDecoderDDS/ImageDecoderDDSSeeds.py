#!/usr/bin/env python3
"""Writes the seed corpus of ImageDecoderDDSFuzz into the folder given: a mode byte, a pitch
byte, then a DDS file with DXT blocks, with and without mip levels."""
import os
import struct
import sys


def dds(width, height, fourcc=b"DXT1", mipmaps=0, flags=0, pf_flags=0x4, block=8, data=None):
    header = struct.pack("<IIIIIII", 124, flags, height, width, 0, 0, mipmaps) + b"\0" * 44
    header += struct.pack("<II", 32, pf_flags) + fourcc + b"\0" * 40
    if data is None:
        data = b""
        for level in range(max(mipmaps + 1 if flags & 0x20000 else 1, 1)):
            w, h = max(width >> level, 1), max(height >> level, 1)
            data += bytes((i * 13) & 0xFF for i in range(block * ((w + 3) // 4) * ((h + 3) // 4)))
    return struct.pack("<I", 0x20534444) + header + data


FILES = {
    "dxt1": dds(8, 8),
    "dxt1-mips": dds(16, 8, mipmaps=4, flags=0x20000),
    "dxt5-mips": dds(8, 8, fourcc=b"DXT5", mipmaps=3, flags=0x20000, block=16),
    "dxt3-odd": dds(5, 3, fourcc=b"DXT3", block=16),
    "uncompressed": dds(4, 4, pf_flags=0x40),
    "short": dds(8, 8, data=b"\1" * 10),
}


def main() -> None:
    folder = sys.argv[1]
    for name, data in FILES.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(bytes([0x06, 0]) + data)


if __name__ == "__main__":
    main()
