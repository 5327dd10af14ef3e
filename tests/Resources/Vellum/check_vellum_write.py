#!/usr/bin/env python3
"""Runs the vellum-write tool as a game maker would: a good description gives a file with the
loader's header, a bad one an error naming the line and no file at all.

    check_vellum_write.py VELLUM_WRITE
"""

import os
import struct
import sys
import tempfile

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

        check_command_line(writer, scratch, refused, failures)

    for failure in failures:
        print('FAIL: ' + failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
