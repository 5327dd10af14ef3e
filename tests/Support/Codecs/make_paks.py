#!/usr/bin/env python3
"""Writes the zip paks the Codecs tests read: one tree of files, packed stored and deflated by
Python's zipfile and by Info-ZIP zip. Usage: make_paks.py OUTDIR ZIP_PROGRAM"""

import os
import random
import shutil
import subprocess
import sys
import zipfile


def tree_files():
    rng = random.Random(20240601)
    files = {
        "application.ini": b"[Game]\nPath = game.ini\n",
        "Scripts/Main.py": b"def onRun():\n    return True\n" * 40,
        "Scripts/main.py": b"# differs from Main.py only in case\n",
        "Data/noise.bin": bytes(rng.getrandbits(8) for _ in range(70000)),
        "Data/text.txt": (b"The quick brown fox jumps over the lazy dog. " * 3000),
        "Data/deep/er/leaf.dat": bytes(range(256)) * 17,
        "empty.txt": b"",
    }
    return files


def write_tree(root, files):
    if os.path.isdir(root):
        shutil.rmtree(root)
    for name, data in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    os.makedirs(os.path.join(root, "Folder"), exist_ok=True)


def python_pak(path, files, method):
    with zipfile.ZipFile(path, "w", compression=method) as z:
        z.writestr(zipfile.ZipInfo("Folder/"), b"")
        for name in sorted(files):
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 2, 3, 4, 6))
            info.compress_type = method
            z.writestr(info, files[name])


def infozip_pak(path, root, level, program):
    if os.path.exists(path):
        os.remove(path)
    # Run inside the tree so that entry names are relative; zip's default extra fields stay in,
    # and they differ between local and central headers.
    subprocess.run([program, "-q", "-r", "-" + str(level), os.path.abspath(path), "."],
                   cwd=root, check=True)


def main():
    out = sys.argv[1]
    program = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    files = tree_files()
    root = os.path.join(out, "tree")
    write_tree(root, files)
    python_pak(os.path.join(out, "python_stored.pak"), files, zipfile.ZIP_STORED)
    python_pak(os.path.join(out, "python_deflated.pak"), files, zipfile.ZIP_DEFLATED)
    infozip_pak(os.path.join(out, "infozip_stored.pak"), root, 0, program)
    infozip_pak(os.path.join(out, "infozip_deflated.pak"), root, 9, program)


if __name__ == "__main__":
    main()
