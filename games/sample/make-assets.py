#!/usr/bin/env python3
"""Draws the sample game's pictures, hit masks and sounds into a folder.

    make-assets.py OUT

Everything is made here from numbers, with nothing but Python's standard library: the PNG
images (zlib), the hit masks (the engine's HIT1 files, an lz4 block of literals) and the WAV
sounds (wave). Running it twice gives the same bytes.
"""
import math
import os
import struct
import sys
import wave
import zlib


def png(path, width, height, pixel):
    """Writes an RGBA PNG; pixel(x, y) gives (r, g, b, a) from 0 to 255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(c))) for c in pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


def lz4_literals(data):
    """One lz4 block that holds the bytes as literals only: a valid block any reader unpacks."""
    length = len(data)
    out = bytearray()
    out.append(min(length, 15) << 4)
    if length >= 15:
        rest = length - 15
        while rest >= 255:
            out.append(255)
            rest -= 255
        out.append(rest)
    out.extend(data)
    return bytes(out)


def hit(path, width, height, alpha):
    """Writes a hit mask: magic "HIT1", version 5, the size, one level of alpha bytes."""
    level = bytes(max(0, min(255, int(alpha(x, y)))) for y in range(height) for x in range(width))
    block = lz4_literals(level)
    with open(path, "wb") as out:
        out.write(struct.pack("<II", 0x31544948, 5))
        out.write(struct.pack("<IIII", width, height, 1, len(level)))
        out.write(struct.pack("<III", 0, len(level), len(block)))
        out.write(block)


def wav(path, seconds, sample, rate=22050, channels=1):
    """Writes a 16-bit WAV; sample(t) gives a value from -1 to 1 at t seconds, or with two
    channels a pair of them (left, right)."""
    frames = bytearray()
    for i in range(int(seconds * rate)):
        values = sample(i / rate)
        for value in (values if channels == 2 else (values,)):
            frames.extend(struct.pack("<h", int(max(-1.0, min(1.0, value)) * 32000)))
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def envelope(t, length, attack=0.01):
    if t < attack:
        return t / attack
    return max(0.0, 1.0 - (t - attack) / max(length - attack, 1e-6))


def disc(x, y, cx, cy, r):
    """Coverage of a disc at a pixel, soft over one pixel."""
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    return max(0.0, min(1.0, r - d + 0.5))


# The shapes of the three items: one function gives both the picture's alpha and the hit mask.
def gem_alpha(x, y):
    cx, cy = 24, 24
    return 255 if abs(x + 0.5 - cx) + abs(y + 0.5 - cy) <= 20 else 0


def coin_alpha(x, y):
    return 255 * disc(x, y, 24, 24, 20)


def key_alpha(x, y):
    ring = disc(x, y, 14, 24, 11) * (1 - disc(x, y, 14, 24, 5))
    shaft = 1.0 if 22 <= x <= 44 and 21 <= y <= 27 else 0.0
    teeth = 1.0 if (34 <= x <= 37 or 40 <= x <= 43) and 27 < y <= 33 else 0.0
    return 255 * max(ring, shaft, teeth)


ITEMS = {
    "Gem": (gem_alpha, (80, 200, 255)),
    "Coin": (coin_alpha, (255, 210, 60)),
    "Key": (key_alpha, (200, 160, 110)),
}


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make-assets.py OUT\n")
        return 2
    out = sys.argv[1]
    for folder in ("images", "hits", "sounds", "music", "particles"):
        os.makedirs(os.path.join(out, folder), exist_ok=True)

    def at(*parts):
        return os.path.join(out, *parts)

    # The parallax background: a sky gradient, far hills, near hills (the last two repeat sideways).
    png(at("images", "sky.png"), 128, 128, lambda x, y: (40 + y // 2, 60 + y // 2, 120 + y, 255))
    png(at("images", "hills_far.png"), 256, 128,
        lambda x, y: (70, 90, 140, 255) if y > 80 - 20 * math.sin(x / 256 * 4 * math.pi) else (0, 0, 0, 0))
    png(at("images", "hills_near.png"), 256, 128,
        lambda x, y: (50, 110, 60, 255) if y > 96 - 14 * math.sin(x / 256 * 6 * math.pi + 1) else (0, 0, 0, 0))
    # The floor of the room and its two obstacles (crates).
    png(at("images", "floor.png"), 64, 64,
        lambda x, y: (120, 90, 60, 255) if (x // 16 + y // 16) % 2 else (105, 78, 52, 255))
    png(at("images", "crate.png"), 64, 64,
        lambda x, y: (90, 60, 30, 255) if x < 4 or y < 4 or x > 59 or y > 59 or abs(x - y) < 3 else (160, 115, 60, 255))
    # The menu's buttons, wide enough for the longest label of either language.
    png(at("images", "button.png"), 280, 48,
        lambda x, y: (60, 70, 110, 255) if 2 <= x < 278 and 2 <= y < 46 else (220, 220, 240, 255))
    png(at("images", "button_hover.png"), 280, 48,
        lambda x, y: (90, 110, 170, 255) if 2 <= x < 278 and 2 <= y < 46 else (255, 255, 255, 255))
    # What the screen fades through between the scenes.
    png(at("images", "black.png"), 8, 8, lambda x, y: (0, 0, 0, 255))
    # The walking character: four frames of a figure whose legs swing.
    for frame in range(4):
        swing = math.sin(frame / 4 * 2 * math.pi) * 6

        def figure(x, y, swing=swing):
            head = disc(x, y, 16, 10, 7)
            body = 1.0 if 11 <= x <= 21 and 17 <= y <= 38 else 0.0
            left = 1.0 if abs(x - (13 + swing * (y - 38) / 12)) <= 2 and 38 < y <= 50 else 0.0
            right = 1.0 if abs(x - (19 - swing * (y - 38) / 12)) <= 2 and 38 < y <= 50 else 0.0
            if head > 0:
                return (240, 200, 160, 255 * head)
            if body or left or right:
                return (200, 60, 60, 255) if body else (50, 50, 90, 255)
            return (0, 0, 0, 0)

        png(at("images", "walk%d.png" % frame), 32, 52, figure)
    # A flickering torch on the wall: three frames of a flame.
    for frame in range(3):
        height = 20 + frame * 4
        png(at("images", "torch%d.png" % frame), 24, 40,
            lambda x, y, h=height: (255, 160 + (40 - y) * 2, 40, 255 * max(0.0, 1 - abs(x - 12) / 8)) if y > 40 - h else (0, 0, 0, 0))
    # The items, with hit masks of the same shape.
    for name, (alpha, colour) in ITEMS.items():
        png(at("images", name.lower() + ".png"), 48, 48,
            lambda x, y, a=alpha, c=colour: (c[0], c[1], c[2], a(x, y)))
        hit(at("hits", name.lower() + ".hit"), 48, 48, alpha)
    # The movie's picture (a bird crossing the sky) and the particles' atlas (a soft dot).
    png(at("images", "bird.png"), 32, 16,
        lambda x, y: (30, 30, 40, 255) if abs(y - 8) <= 2 - abs(x - 16) / 8 + 3 * math.exp(-((x - 16) / 4) ** 2) else (0, 0, 0, 0))
    png(at("particles", "sparkle.png"), 32, 32, lambda x, y: (255, 255, 255, 255 * disc(x, y, 16, 16, 14) ** 2))

    # Sounds: a hover blip, a click, a pick-up chime, a footstep for the movie.
    wav(at("sounds", "hover.wav"), 0.08, lambda t: 0.4 * math.sin(2 * math.pi * 880 * t) * envelope(t, 0.08))
    wav(at("sounds", "click.wav"), 0.12, lambda t: 0.5 * math.sin(2 * math.pi * (600 - 2000 * t) * t) * envelope(t, 0.12, 0.002))
    wav(at("sounds", "pickup.wav"), 0.4,
        lambda t: 0.35 * (math.sin(2 * math.pi * 660 * t) + math.sin(2 * math.pi * 990 * t)) * envelope(t, 0.4))
    wav(at("sounds", "wind.wav"), 1.0,
        lambda t: 0.2 * math.sin(2 * math.pi * 110 * t + 3 * math.sin(2 * math.pi * 0.7 * t)) * envelope(t, 1.0, 0.3))
    # Music: two short tracks for the playlist, each a slow arpeggio over a bass note. Music is
    # streamed, and streamed sound must have two channels: the arpeggio moves from one side to
    # the other while the bass stays in the middle.
    for index, notes in enumerate(((220, 277, 330, 440), (196, 247, 294, 392))):
        def tune(t, notes=notes):
            step = int(t * 4) % 4
            local = (t * 4) % 1.0
            melody = 0.25 * math.sin(2 * math.pi * notes[step] * t) * (1 - local)
            bass = 0.1 * math.sin(2 * math.pi * notes[0] / 2 * t)
            right = step / 3.0
            return (melody * (1.0 - 0.6 * right) + bass, melody * (0.4 + 0.6 * right) + bass)
        wav(at("music", "track%d.wav" % (index + 1)), 4.0, tune, channels=2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
