#!/usr/bin/env python3
"""Writes the seed corpus of ScriptModuleLoaderCodeFuzz into the folder given: modules made by
the module compiler, and damaged ones made from them.

    ScriptModuleLoaderCodeSeeds.py OUTDIR [PYZ_COMPILE]

The compiler defaults to the one of the build tree that holds OUTDIR (BUILD/fuzz/corpus/NAME).
"""

import marshal
import os
import struct
import subprocess
import sys
import tempfile
import zlib

SOURCES = {
    'plain.py': 'x = 1\n',
    'functions.py': 'import sys\nclass A:\n    def f(self, *a, **k):\n        return [i * 2 for i in a] or {k.get("z"): 1.5}\n',
    'package/__init__.py': 'from . import leaf\nvalue = "text \\u00e9"\n',
}


def pyz(payload):
    packed = zlib.compress(payload, 9)
    return struct.pack('<II', len(payload), len(packed)) + packed


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    outdir = argv[1]
    if len(argv) == 3:
        compiler = argv[2]
    else:
        build = os.path.normpath(os.path.join(os.path.abspath(outdir), '..', '..', '..'))
        compiler = os.path.join(build, 'tools', 'pyz-compile', 'pyz-compile')
    os.makedirs(outdir, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, 'src')
        output = os.path.join(scratch, 'out')
        for name, text in SOURCES.items():
            path = os.path.join(source, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as handle:
                handle.write(text)
        subprocess.run([compiler, source, output], check=True, stdout=subprocess.DEVNULL)
        good = None
        for root, _, names in os.walk(output):
            for name in names:
                with open(os.path.join(root, name), 'rb') as handle:
                    data = handle.read()
                good = good or data
                with open(os.path.join(outdir, name.replace('.pyz', '') + '.pyz'), 'wb') as handle:
                    handle.write(data)
    payload = zlib.decompress(good[8:])
    magic = payload[:4]
    seeds = {
        'empty.pyz': b'',
        'header.pyz': good[:7],
        'cut.pyz': good[:len(good) // 2],
        'huge.pyz': struct.pack('<I', 0xFFFFFFF0) + good[4:],
        'lying.pyz': good[:4] + struct.pack('<I', 0x7FFFFFFF) + good[8:],
        'wrongmagic.pyz': pyz(b'\x03\xf3\r\n' + payload[4:]),
        'notcode.pyz': pyz(magic + b'\0\0\0\0' + marshal.dumps([1, 2, (3, 'a'), {'k': b'v'}], 2)),
        'shortpayload.pyz': pyz(magic[:3]),
        'truncatedmarshal.pyz': pyz(payload[:len(payload) // 2]),
    }
    for name, data in seeds.items():
        with open(os.path.join(outdir, name), 'wb') as handle:
            handle.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
