#!/usr/bin/env python3
"""Runs the vellum-write tool as a game maker would: a good description gives a file with the
loader's header, a bad one an error naming the line and no file at all; a movie's key frames give
a frame pack with its stream header and one archive block whose CRC-32 is the block's.

    check_vellum_write.py VELLUM_WRITE
"""

import os
import struct
import sys
import tempfile
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'Support'))
from tool_check import check_command_line, run  # noqa: E402

GOOD = '''<DataBlock Name="Default">
  <ResourceImageDefault Name="Logo" Type="ResourceImageDefault" Path="images/logo.png" MaxSize="128 64"/>
</DataBlock>
'''

BAD = '''<DataBlock Name="Default">
  <ResourceImageDefault Name="Logo" Type="ResourceImageDefault" Path="images/logo.png" MaxSize="wide"/>
</DataBlock>
'''

FRAMES = '''<FramePack>
  <Layer Index="1" Frames="100">
    <Key Frame="0" Position="0 0 0"/>
    <Key Frame="99" Position="320 0 0"/>
  </Layer>
</FramePack>
'''

BAD_FRAMES = '''<FramePack>
  <Layer Index="1" Frames="10">
    <Key Frame="10" Position="0 0 0"/>
  </Layer>
</FramePack>
'''

DOUBTFUL = '''<DataBlock Name="Default">
  <ResourceImageDefault Name="Logo" Type="ResourceImageDefault" Path="../logo.png"/>
  <ResourceFile Name="Logo" Type="ResourceFile" Path="notes.txt"/>
</DataBlock>
'''

MISTYPED = '''<DataBlock Name="Default">
  <ResourceShape Name="Zone" Type="ResourceWindow" Polygon="0 0 1 0 1 1"/>
</DataBlock>
'''


def main(argv):
    writer = argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        good = os.path.join(scratch, 'good.xml')
        bad = os.path.join(scratch, 'bad.xml')
        with open(good, 'w') as handle:
            handle.write(GOOD)
        with open(bad, 'w') as handle:
            handle.write(BAD)

        out = os.path.join(scratch, 'good.bin')
        result = run(writer, good, out)
        if result.returncode != 0:
            failures.append('good description refused: ' + result.stderr)
        else:
            with open(out, 'rb') as handle:
                data = handle.read()
            magic, protocol, version, payload, compressed = struct.unpack('<5I', data[:20])
            if (magic, protocol, version, payload, compressed) != (0xBABEBEAD, 65, 2, 97, len(data) - 20):
                failures.append('unexpected header %r' % ((magic, protocol, version, payload, compressed),))

        raw = os.path.join(scratch, 'good.payload')
        result = run(writer, '--payload', good, raw)
        if result.returncode != 0 or os.path.getsize(raw) != 97:
            failures.append('payload not written as 97 bytes')

        refused = os.path.join(scratch, 'bad.bin')
        result = run(writer, bad, refused)
        if result.returncode != 1 or 'line 2' not in result.stderr or "'wide' is not a vec2f" not in result.stderr:
            failures.append('bad description: %d %s' % (result.returncode, result.stderr))
        if os.path.exists(refused) or os.path.exists(refused + '.tmp'):
            failures.append('a refused description left a file')

        frames = os.path.join(scratch, 'frames.xml')
        with open(frames, 'w') as handle:
            handle.write(FRAMES)
        pack = os.path.join(scratch, 'frames.aek')
        result = run(writer, frames, pack)
        if result.returncode != 0:
            failures.append('frame pack refused: ' + result.stderr)
        else:
            with open(pack, 'rb') as handle:
                data = handle.read()
            magic, version, crc, size, compressed = struct.unpack('<5I', data[:20])
            if (magic, version, compressed) != (0x314B4541, 28, len(data) - 20) or crc != zlib.crc32(data[20:]):
                failures.append('unexpected frame pack header %r' % ((magic, version, crc, size, compressed),))
            # Layer count, then one layer of 100 frames, position per frame, the rest once.
            if size != 4 + 5 + 13 + 1201 + 3 * 5 + 13 + 5 + 5 + 12:
                failures.append('unexpected frame pack payload size %d' % size)

        bad_frames = os.path.join(scratch, 'bad-frames.xml')
        with open(bad_frames, 'w') as handle:
            handle.write(BAD_FRAMES)
        result = run(writer, bad_frames, refused)
        if result.returncode != 1 or 'line 3' not in result.stderr or 'past the layer' not in result.stderr or os.path.exists(refused):
            failures.append('bad frame pack: %d %s' % (result.returncode, result.stderr))

        check_command_line(writer, scratch, refused, failures)

        result = run(writer, '--help')
        for text in ('usage', '<ResourceImageDefault>', '<ResourceShape>', 'Polygon  Polygon', 'must match the image file', 'stored, not deflated'):
            if result.returncode != 0 or text not in result.stdout:
                failures.append('--help without %r: %s' % (text, result.stdout[:200]))

        # The guide shows the same listing, so that it never falls behind the schema.
        guide = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'vellum-write', 'README.md')
        with open(guide) as handle:
            text = handle.read()
        listing = result.stdout[result.stdout.find('<DataBlock>'):]
        listing = listing[:listing.find('\n\n') + 1]
        if '```\n' + listing + '```\n' not in text:
            failures.append('the guide\'s listing differs from --help: run vellum-write --help and copy it')

        doubtful = os.path.join(scratch, 'doubtful.xml')
        with open(doubtful, 'w') as handle:
            handle.write(DOUBTFUL)
        out = os.path.join(scratch, 'doubtful.bin')
        result = run(writer, doubtful, out)
        if result.returncode != 0 or not os.path.exists(out):
            failures.append('warnings stopped the file: %s' % result.stderr)
        for text in ('line 3: <ResourceFile> Name \'Logo\' is used before', "'../logo.png' has a '..' step", 'warning'):
            if text not in result.stderr:
                failures.append('no warning %r: %s' % (text, result.stderr))

        mistyped = os.path.join(scratch, 'mistyped.xml')
        with open(mistyped, 'w') as handle:
            handle.write(MISTYPED)
        refused = os.path.join(scratch, 'mistyped.bin')
        result = run(writer, mistyped, refused)
        if result.returncode != 1 or "has Type 'ResourceWindow', another kind" not in result.stderr or os.path.exists(refused):
            failures.append('mistyped resource: %d %s' % (result.returncode, result.stderr))

    for failure in failures:
        print('FAIL: ' + failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
