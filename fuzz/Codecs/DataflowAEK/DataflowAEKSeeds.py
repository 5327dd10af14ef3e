#!/usr/bin/env python3
"""Writes the seed corpus of DataflowAEKFuzz into the folder given: a mode byte, a pitch byte,
then a movie frame pack file ("AEK1" version 28) whose payload is one lz4 archive block."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Support"))
from SeedWriter import block, write_seeds  # noqa: E402


def frame(f):
    return [float(k * 10 + f) * 0.5 for k in range(14)]


COMPONENTS = [(0, 3), (3, 3), (6, 1), (7, 1), (8, 1), (9, 3), (12, 1), (13, 1)]


def layer(frames, single_mask, marker=0):
    out = struct.pack("<IB", len(frames), 0)
    for c, (first, width) in enumerate(COMPONENTS):
        if single_mask & (1 << c):
            out += bytes([1]) + struct.pack("<%df" % width, *frames[0][first:first + width])
        else:
            out += bytes([marker])
            for values in frames:
                out += struct.pack("<%df" % width, *values[first:first + width])
    return out


def immutable_layer(count, values):
    return struct.pack("<IB", count, 1) + struct.pack("<14f", *values)


def empty_layer(immutable):
    return struct.pack("<IB", 0, immutable)


def time_remap(index, values):
    return struct.pack("<II", index, len(values)) + struct.pack("<%df" % len(values), *values)


def shapes(index, frame_shapes):
    out = struct.pack("<II", index, len(frame_shapes))
    for positions, indices in frame_shapes:
        out += bytes([len(positions)])
        if not positions:
            continue
        out += b"".join(struct.pack("<2f", *p) for p in positions)
        out += b"".join(struct.pack("<2f", p[0] / 10.0, p[1] / 10.0) for p in positions)
        out += bytes([len(indices)]) + struct.pack("<%dH" % len(indices), *indices)
    return out


def polygon(index, points):
    return struct.pack("<IB", index, len(points)) + b"".join(struct.pack("<2f", *p) for p in points)


def payload(layers=(), remaps=(), frame_shapes=(), polygons=()):
    out = b""
    for records in (layers, remaps, frame_shapes, polygons):
        out += struct.pack("<I", len(records)) + b"".join(records)
    return out


def aek(data, version=28):
    return struct.pack("<II", 0x314B4541, version) + block(data)


TRIANGLE = ([(0.0, 0.0), (10.0, 0.0), (0.0, 10.0)], [0, 1, 2])

FILES = {
    "empty": aek(payload()),
    "layers": aek(payload(layers=[
        layer([frame(f) for f in range(3)], 0),
        layer([frame(f) for f in range(3)], 0x8A),
        layer([frame(f) for f in range(2)], 0, marker=2),
        immutable_layer(10, frame(7)),
        empty_layer(1),
    ])),
    "rotations": aek(payload(layers=[layer([frame(0), frame(1)[:8] + [0.1] + frame(1)[9:]], 0xEF)])),
    "records": aek(payload(
        layers=[layer([frame(0), frame(1)], 0x20)],
        remaps=[time_remap(1, [0.0, 40.0, 80.0]), time_remap(2, [])],
        frame_shapes=[shapes(1, [TRIANGLE, ([], [])])],
        polygons=[polygon(1, [(0.0, 0.0), (4.0, 0.0), (4.0, 4.0)])],
    )),
    "trailing-byte": aek(payload() + b"\0"),
    "too-many-vertices": aek(payload(frame_shapes=[shapes(1, [([(1.0, 1.0)] * 33, [0])])])),
    "index-past-vertices": aek(payload(frame_shapes=[shapes(1, [(TRIANGLE[0], [0, 1, 3])])])),
    "version-27": aek(payload(), version=27),
}


def main() -> None:
    write_seeds(FILES)


if __name__ == "__main__":
    main()
