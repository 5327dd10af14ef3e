#!/usr/bin/env python3
"""Writes the seed corpus of ImageDecoderWEBPFuzz into the folder given: a mode byte, a pitch
byte, then a WebP file. The files were written by libwebp: 4 x 4 lossless with alpha and
4 x 4 lossy without; one more has its image chunk behind an alpha chunk of 5000 bytes."""
import os
import struct
import sys

WEBP_ALPHA = bytes.fromhex(
    "5249464664000000574542505650384c580000002f03c000107fa0a66d03e6ae3401943fd28250c836021c13d83d00c7"
    "700ad9468004760fc0f9931d8842b611e098c0ee0138ab2b03fe13685b0204da96c0b611d8b67b04402400116df2c917"
    "1b5cb0c5059f22fa1f3d2867"
)

WEBP_LOSSY = bytes.fromhex(
    "524946465600000057454250565038204a0000001002009d012a04000400014026258802743051c1907bc6380000fe27"
    "ab036f6aadd4c7ff2af4b792cb681d6dbee84e75f8a97eef52897f1ea2ae78a79fc45ae717135c5ec102fdba0000"
)

LEADING_CHUNK = b"ALPH" + struct.pack("<I", 5000) + b"z" * 5000 + WEBP_ALPHA[12:]

MODES = [0x06, 0x07, 0x02, 0x03]


def main() -> None:
    folder = sys.argv[1]
    for name, data in {"alpha": WEBP_ALPHA, "lossy": WEBP_LOSSY, "leading": LEADING_CHUNK}.items():
        for mode in MODES:
            with open(os.path.join(folder, f"{name}-{mode:02x}"), "wb") as out:
                out.write(bytes([mode, 2]) + data)
    with open(os.path.join(folder, "truncated"), "wb") as out:
        out.write(bytes([0x06, 0]) + WEBP_LOSSY[:20])


if __name__ == "__main__":
    main()
