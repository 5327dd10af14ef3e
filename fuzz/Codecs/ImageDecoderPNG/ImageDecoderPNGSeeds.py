#!/usr/bin/env python3
"""Writes the seed corpus of ImageDecoderPNGFuzz into the folder given: a mode byte, a pitch
byte, then a PNG file of each colour type and bit depth the decoder reads or refuses."""
import os
import struct
import sys
import zlib


def chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, color_type, bit_depth=8, interlace=0, extra=b""):
    samples = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[color_type]
    row_bytes = (width * samples * bit_depth + 7) // 8
    raw = b"".join(b"\x00" + bytes((y * 31 + x * 7) & 0xFF for x in range(row_bytes)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


PALETTE = chunk(b"PLTE", bytes(range(256)) * 3)
TRANSPARENCY = chunk(b"tRNS", bytes(range(0, 256, 8)))

FILES = {
    "gray": png(5, 4, 0),
    "rgb": png(7, 3, 2),
    "rgba": png(6, 5, 6),
    "palette": png(4, 4, 3, extra=PALETTE),
    "palette-alpha": png(4, 4, 3, extra=PALETTE + TRANSPARENCY),
    "gray-alpha": png(3, 3, 4),
    "sixteen-bit": png(4, 2, 2, bit_depth=16),
    "one-bit": png(9, 2, 0, bit_depth=1),
    "interlaced": png(8, 8, 2, interlace=1),
}

# Mode bytes: stream memory, channels 1/3/4, flags none / read alpha / write alpha.
MODES = [0x06, 0x07, 0x00, 0x02, 0x0E, 0x16, 0x10]


def main() -> None:
    folder = sys.argv[1]
    for index, (name, data) in enumerate(FILES.items()):
        for mode in MODES:
            with open(os.path.join(folder, f"{name}-{mode:02x}"), "wb") as out:
                out.write(bytes([mode, index % 5]) + data)
    rgb = FILES["rgb"]
    with open(os.path.join(folder, "truncated"), "wb") as out:
        out.write(bytes([0x06, 0]) + rgb[: len(rgb) - 20])


if __name__ == "__main__":
    main()
