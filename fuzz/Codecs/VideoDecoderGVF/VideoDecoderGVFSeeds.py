#!/usr/bin/env python3
"""Writes the seed corpus of VideoDecoderGVFFuzz into the folder given: a mode byte, a pitch byte,
then a video file: eight u32 (magic 0x2EFA8000, version 1, width, height, format code, duration
in ms, fps, frame count), the table of frame offsets, then one lz4 archive block per frame."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Support"))
from SeedWriter import block, write_seeds  # noqa: E402


def frame_size(width, height, fmt):
    if fmt == 2:
        return max(width, 8) * max(height, 8) // 2
    return ((width + 3) // 4) * ((height + 3) // 4) * 8


def video(width=8, height=8, fmt=0, fps=25, frames=3, version=1, frame_count=None, size=None):
    size = frame_size(width, height, fmt) if size is None else size
    blocks = [block(bytes((f * 7 + i * 3) & 0xFF for i in range(size))) for f in range(frames)]
    count = frames if frame_count is None else frame_count
    header = struct.pack("<8I", 0x2EFA8000, version, width, height, fmt, frames * 40, fps, count)
    offset = len(header) + 4 * frames
    table = b""
    for data in blocks:
        table += struct.pack("<I", offset)
        offset += len(data)
    return header + table + b"".join(blocks)


FILES = {
    "dxt1": video(),
    "etc1": video(fmt=1, width=16, height=4),
    "pvrtc": video(fmt=2, frames=2),
    "one-frame": video(frames=1),
    "wrong-size": video(size=31),
    "zero-fps": video(fps=0),
    "format-3": video(fmt=3),
    "version-2": video(version=2),
    "table-past-file": video(frame_count=0x40000002),
}


def main() -> None:
    write_seeds(FILES, pitch=3)


if __name__ == "__main__":
    main()
