#!/usr/bin/env python3
"""Runs the particle-write tool as a game maker would: a good effect gives a file of the FWP1
header and the text, a bad one an error naming the line and no file at all.

    check_particle_write.py PARTICLE_WRITE
"""

import os
import struct
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'Support'))
from tool_check import check_command_line, run  # noqa: E402

GOOD = '''atlas sparks.png
emitter Spark[3]
  type
    rate 50
    color FFFFE080 00FF4000
  end
end
'''

BAD = '''atlas sparks.png
emitter Spark
  type
    rate lots
  end
end
'''


def main(argv):
    writer = argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        good = os.path.join(scratch, 'good.txt')
        bad = os.path.join(scratch, 'bad.txt')
        with open(good, 'w') as handle:
            handle.write(GOOD)
        with open(bad, 'w') as handle:
            handle.write(BAD)

        out = os.path.join(scratch, 'good.fwp')
        result = run(writer, good, out)
        if result.returncode != 0 or '1 emitters, 1 atlases' not in result.stdout:
            failures.append('good effect refused: %s %s' % (result.stdout, result.stderr))
        else:
            with open(out, 'rb') as handle:
                data = handle.read()
            magic = data[:4]
            version, length = struct.unpack('<2I', data[4:12])
            if (magic, version, length, data[12:].decode()) != (b'FWP1', 1, len(GOOD), GOOD):
                failures.append('unexpected file %r' % data[:12])

        refused = os.path.join(scratch, 'bad.fwp')
        result = run(writer, bad, refused)
        if result.returncode != 1 or 'line 4: not a number' not in result.stderr:
            failures.append('bad effect: %d %s' % (result.returncode, result.stderr))
        if os.path.exists(refused) or os.path.exists(refused + '.tmp'):
            failures.append('a refused effect left a file')

        check_command_line(writer, scratch, refused, failures)

    for failure in failures:
        print('FAIL: ' + failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
