#!/usr/bin/env python3
"""Writes the folder and the zip pak the Codecs benchmarks read: 256 files of game-like data
(scripts, text, binary tables), the pak deflated by Python's zipfile.
Usage: make_bench_pak.py OUTDIR"""

import os
import random
import shutil
import sys
import zipfile


def main():
    out = sys.argv[1]
    root = os.path.join(out, "bench_tree")
    if os.path.isdir(root):
        shutil.rmtree(root)
    rng = random.Random(1234)
    words = [b"node", b"sprite", b"frame", b"scene", b"layer", b"camera", b"sound", b"movie"]
    names = []
    for index in range(256):
        size = rng.choice([512, 2048, 8192, 32768, 65536])
        kind = index % 3
        if kind == 0:
            data = b" ".join(rng.choice(words) for _ in range(size // 5))[:size]
        elif kind == 1:
            data = bytes(rng.getrandbits(8) for _ in range(size // 4)) * 4
        else:
            data = bytes((i * 7 + index) & 0xFF for i in range(size))
        name = "Data/%02d/file%03d.bin" % (index % 16, index)
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        names.append(name)
    with zipfile.ZipFile(os.path.join(out, "bench.pak"), "w", compression=zipfile.ZIP_DEFLATED) as z:
        for name in names:
            z.write(os.path.join(root, name), name)
    with open(os.path.join(out, "bench_files.txt"), "w") as f:
        f.write("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
