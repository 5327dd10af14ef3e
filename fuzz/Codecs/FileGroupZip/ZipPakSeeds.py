#!/usr/bin/env python3
"""Writes the seed corpus of ZipPakFuzz into the folder given: small zip paks, stored and
deflated, with folders, an empty file and a few broken ones."""
import io
import os
import struct
import sys
import zipfile

FILES = {
    "Game.ini": b"[Game]\nTitle = Lantern\n",
    "Data/level1.xml": b"<Level Name=\"One\">" + b"<Node/>" * 40 + b"</Level>",
    "Data/empty.bin": b"",
    "Music/theme.ogg": bytes(range(256)) * 4,
}


def pak(method: int, files=FILES) -> bytes:
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression=method) as archive:
        archive.writestr(zipfile.ZipInfo("Data/"), b"")
        for name, data in files.items():
            archive.writestr(name, data)
    return out.getvalue()


def main() -> None:
    folder = sys.argv[1]
    stored = pak(zipfile.ZIP_STORED)
    deflated = pak(zipfile.ZIP_DEFLATED)
    seeds = {
        "stored": stored,
        "deflated": deflated,
        "single": pak(zipfile.ZIP_DEFLATED, {"a": b"a" * 1000}),
        "sorted": pak(zipfile.ZIP_STORED, {"f%03d" % i: b"%d" % i for i in range(40)}),
        "cut": deflated[: len(deflated) // 2] + deflated[-22:],
        "empty": struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0, 0, 0, 0, 0),
        "comment": stored[:-2] + struct.pack("<H", 5) + b"hello",
        # End records no directory can match: its offset past the file, 65535 entries.
        "far directory": stored[:-6] + struct.pack("<IH", 0xFFFFFFF0, 0),
        "entry count": stored[:-12] + struct.pack("<H", 0xFFFF) + stored[-10:],
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
