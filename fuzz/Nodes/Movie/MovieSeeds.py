#!/usr/bin/env python3
"""Writes the seed corpus of MovieFuzz into the folder given. One seed is: a frame duration
choice, the duration in 40 ms steps, the layer count less one, six bytes per layer (type, index,
parent, in and out in 40 ms steps, flags), the length of the step list, the steps (argument, step)
and a frame pack payload."""
import os
import struct
import sys

TYPES = ["MovieNullObject", "MovieSlot", "MovieEvent", "MovieSceneEffect", "Movie", "SubMovie",
         "Image", "SolidSprite", "MovieSprite", "MovieText", "Cartoon"]

UPDATE, SET_TIMING, STOP, PLAY, REVERSE, LOOP, INTERRUPT, ENDS, LOOKUPS, SPEED, REACTIVATE, RESET = range(12)


def layer(type_name, index, parent, in_steps, out_steps, flags=0):
    return bytes([TYPES.index(type_name), index, parent, in_steps & 0xFF, out_steps, flags])


def moving_layer(frames):
    """Position per frame, everything else once."""
    out = struct.pack("<IB", frames, 0)
    out += bytes([1]) + struct.pack("<3f", 0, 0, 0)
    out += bytes([0]) + b"".join(struct.pack("<3f", f, f * 2, 0) for f in range(frames))
    for value in (0.0, 0.0, 0.0):
        out += bytes([1]) + struct.pack("<f", value)
    out += bytes([1]) + struct.pack("<3f", 1, 1, 1)
    out += bytes([1]) + struct.pack("<f", 1.0)
    out += bytes([1]) + struct.pack("<f", 1.0)
    return out


def payload(layer_count, frames=100, remaps=b"", remap_count=0, shapes=b"", shape_count=0, polygons=b"", polygon_count=0):
    out = struct.pack("<I", layer_count)
    for _ in range(layer_count):
        out += moving_layer(frames)
    out += struct.pack("<I", remap_count) + remaps
    out += struct.pack("<I", shape_count) + shapes
    out += struct.pack("<I", polygon_count) + polygons
    return out


def seed(duration_steps, layers, steps, pack, frame_duration=0):
    out = bytes([frame_duration, duration_steps, len(layers) - 1])
    out += b"".join(layers)
    step_bytes = b"".join(bytes([argument, step]) for step, argument in steps)
    return out + bytes([len(step_bytes)]) + step_bytes + pack


PLAYING = [(UPDATE, 10)] * 8 + [(SET_TIMING, 30), (UPDATE, 200), (LOOKUPS, 0), (REVERSE, 0), (UPDATE, 100),
                                (STOP, 0), (PLAY, 0), (LOOP, 3), (UPDATE, 255), (INTERRUPT, 0), (UPDATE, 255)]

TRIANGLE = struct.pack("<II", 4, 1) + bytes([3]) + struct.pack("<6f", 0, 0, 8, 0, 0, 8) \
    + struct.pack("<6f", 0, 0, 1, 0, 0, 1) + bytes([3]) + struct.pack("<3H", 0, 1, 2)

SEEDS = {
    "plain": seed(100, [layer("MovieNullObject", 1, 0, 0, 100), layer("MovieSlot", 2, 1, 10, 20, 0x01),
                        layer("MovieEvent", 3, 0, 3, 100)], PLAYING, payload(3)),
    "nested": seed(100, [layer("Movie", 1, 0, 0, 100, 0x02), layer("SubMovie", 2, 0, 0, 100),
                         layer("MovieSceneEffect", 3, 11, 0, 100)], PLAYING,
                   payload(3, remaps=struct.pack("<II", 1, 3) + struct.pack("<3f", 0, 40, 80), remap_count=1)),
    "itself": seed(100, [layer("MovieNullObject", 1, 0, 0, 100), layer("Movie", 2, 0, 0, 100, 0x40)], PLAYING, payload(2)),
    "circle": seed(100, [layer("MovieNullObject", 1, 2, 0, 100), layer("MovieNullObject", 2, 1, 0, 100)], PLAYING, payload(2)),
    "images": seed(100, [layer("Image", 1, 0, 0, 100, 0x20), layer("SolidSprite", 2, 1, 0, 100),
                         layer("MovieSprite", 3, 0, 0, 100), layer("Image", 4, 0, 0, 100, 0x04)], PLAYING,
                   payload(4, shapes=TRIANGLE, shape_count=1)),
    "beyond": seed(100, [layer("MovieNullObject", 1, 0, 0, 100), layer("MovieSlot", 9, 0, 0, 100)], PLAYING, payload(2)),
    "short": seed(0, [layer("MovieNullObject", 1, 0, 0, 0)], PLAYING, payload(1, frames=1)),
}


def main() -> None:
    folder = sys.argv[1]
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
