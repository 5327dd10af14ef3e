#!/usr/bin/env python3
"""Writes the seed corpus of ImageDecoderPVRTCFuzz into the folder given: a mode byte, a pitch
byte, then a PVR version 3 file with PVRTC or ETC1 data."""
import os
import struct
import sys


def pvr(width, height, pixel_format, mipmaps=1, flags=0, faces=1, metadata=b"", size=None):
    header = struct.pack("<13I", 0x03525650, flags, pixel_format, 0, 0, 0, height, width, 1, 1, faces, mipmaps, len(metadata))
    levels = mipmaps + 1 if flags & 0x100 else 1
    data = b""
    for level in range(levels):
        w, h = max(width >> level, 1), max(height >> level, 1)
        if pixel_format == 6:
            count = 8 * ((w + 3) // 4) * ((h + 3) // 4)
        else:
            count = max(w, 8) * max(h, 8) // 2
        data += bytes((i * 7 + level) & 0xFF for i in range(count))
    if size is not None:
        data = data[:size]
    return header + metadata + data


FILES = {
    "pvrtc-rgb": pvr(8, 8, 2),
    "pvrtc-rgba-mips": pvr(16, 16, 3, mipmaps=2, flags=0x100, metadata=b"META" * 3),
    "etc1": pvr(8, 4, 6),
    "cube": pvr(8, 8, 2, faces=6),
    "short": pvr(16, 16, 2, size=40),
}


def main() -> None:
    folder = sys.argv[1]
    for name, data in FILES.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(bytes([0x06, 0]) + data)


if __name__ == "__main__":
    main()
