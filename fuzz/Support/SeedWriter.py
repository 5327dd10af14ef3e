"""What the seed scripts share: the one lz4 block writer (every byte a literal), the archive block
of the engine's own files (u32 CRC field 0, u32 uncompressed size, u32 compressed size, then an
lz4 block), and the writing of a corpus folder. A seed script imports it with fuzz/Support on its
path."""
import os
import struct
import sys


def lz4_literals(data):
    """One lz4 block holding data as literals only: a valid block any lz4 reader takes."""
    n = len(data)
    out = bytearray([min(n, 15) << 4])
    if n >= 15:
        rest = n - 15
        while rest >= 255:
            out.append(255)
            rest -= 255
        out.append(rest)
    return bytes(out) + data


def block(data):
    packed = lz4_literals(data)
    return struct.pack("<III", 0, len(data), len(packed)) + packed


def write_files(files):
    """Writes each seed of files (name: seed bytes) as it is into the folder named on the command
    line."""
    folder = sys.argv[1]
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


def write_seeds(files, pitch=0):
    """Writes each seed of files (name: file bytes) into the folder named on the command line,
    after a mode byte of 0 and the pitch byte."""
    write_files({name: bytes([0, pitch]) + data for name, data in files.items()})
