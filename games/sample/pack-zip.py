#!/usr/bin/env python3
"""Zips a pack folder into a pack archive for the engine.

    pack-zip.py FOLDER ARCHIVE

Sounds (.wav, .ogg) are stored, since the engine reads them while they play; everything else is
deflated. Entries go in sorted order with a fixed date, so the same folder gives the same bytes.
"""
import os
import sys
import zipfile

STORED = (".wav", ".ogg", ".ogv")


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: pack-zip.py FOLDER ARCHIVE\n")
        return 2
    folder, archive = sys.argv[1], sys.argv[2]
    names = []
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            names.append(os.path.relpath(path, folder).replace(os.sep, "/"))
    names.sort()
    partial = archive + ".part"
    with zipfile.ZipFile(partial, "w") as out:
        for name in names:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_STORED if name.lower().endswith(STORED) else zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as data:
                out.writestr(info, data.read())
    os.replace(partial, archive)
    return 0


if __name__ == "__main__":
    sys.exit(main())
