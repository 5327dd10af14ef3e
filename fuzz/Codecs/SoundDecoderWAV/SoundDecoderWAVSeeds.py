"""Writes the seed corpus of SoundDecoderWAVFuzz: RIFF/WAVE files built from the format's byte
layout (8- and 16-bit, mono and stereo, extra chunks, odd sizes) and a few broken ones."""

import math
import os
import struct
import sys


def chunk(ident, data):
    return ident + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def wav(channels=2, rate=44100, bits=16, frames=441, fmt_extra=b"", before=(), after=b"", audio_format=1, declared=None):
    width = bits // 8
    samples = bytearray()
    for frame in range(frames):
        value = math.sin(2.0 * math.pi * 441.0 * frame / rate)
        for _ in range(channels):
            if bits == 8:
                samples += struct.pack("<B", 128 + int(100 * value))
            else:
                samples += struct.pack("<h", int(8000 * value))

    fmt = struct.pack("<HHIIHH", audio_format, channels, rate, rate * channels * width, channels * width, bits) + fmt_extra
    body = b"WAVE" + chunk(b"fmt ", fmt)
    for ident, data in before:
        body += chunk(ident, data)
    size = len(samples) if declared is None else declared
    body += b"data" + struct.pack("<I", size) + bytes(samples) + after
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main(folder):
    os.makedirs(folder, exist_ok=True)

    plain = wav()
    seeds = {
        "stereo16.wav": plain,
        "mono8.wav": wav(channels=1, rate=8000, bits=8, frames=80),
        "extensible-fmt.wav": wav(fmt_extra=b"\x16\x00" + bytes(22)),
        "odd-list.wav": wav(channels=1, before=((b"LIST", b"odd"), (b"fact", b"\x01\x00\x00\x00"))),
        "trailer.wav": wav(after=chunk(b"LIST", b"metadata")),
        "truncated.wav": plain[: len(plain) - 11],
        "declared-large.wav": wav(declared=0x7FFFFFF0),
        "float.wav": wav(audio_format=3),
        "no-data.wav": plain[:36],
    }

    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
