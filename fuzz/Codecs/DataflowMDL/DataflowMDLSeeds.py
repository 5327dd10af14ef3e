#!/usr/bin/env python3
"""Writes the seed corpus of DataflowMDLFuzz into the folder given: a mode byte, a pitch byte,
then a model pack file whose payload is one lz4 archive block."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Support"))
from SeedWriter import block, write_seeds  # noqa: E402


def payload(frames, vertices, indices, written=None):
    out = struct.pack("<IIIfffff", frames, vertices, indices, 40.0, 0.75, 640.0, 480.0, 1.0)
    for f in range(frames if written is None else written):
        out += struct.pack("<9f", *[float(f + k) for k in range(9)])
        out += b"".join(struct.pack("<3f", f, v, f + v) for v in range(vertices))
        out += b"".join(struct.pack("<2f", v, f) for v in range(vertices))
        out += b"".join(struct.pack("<H", (i + f) % max(vertices, 1)) for i in range(indices))
    return out


def mdl(data, version=1):
    return struct.pack("<II", 0x314C444D, version) + block(data)


FILES = {
    "two-frames": mdl(payload(2, 3, 3)),
    "empty": mdl(payload(0, 0, 0)),
    "quad": mdl(payload(4, 4, 6)),
    "frame-missing": mdl(payload(3, 3, 3, written=2)),
    "too-many-vertices": mdl(payload(1, 1025, 3, written=0)),
    "version-2": mdl(payload(1, 3, 3), version=2),
}


def main() -> None:
    write_seeds(FILES)


if __name__ == "__main__":
    main()
