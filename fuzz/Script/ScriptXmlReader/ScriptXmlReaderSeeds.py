#!/usr/bin/env python3
"""Writes the seed corpus of ScriptXmlReaderFuzz into the folder given.

    ScriptXmlReaderSeeds.py OUTDIR
"""

import os
import sys

SEEDS = {
    'document.xml': b'<?xml version="1.0"?><a x="1&amp;2"><b /></a>',
    'bom.xml': b'\xef\xbb\xbf<root><child name="value"/></root>',
    'comments.xml': b'<a><!-- <hidden/> --><b/></a>',
    'doctype.xml': b'<!DOCTYPE r [<!ELEMENT r (x)> <!ENTITY e "<y/>">]><r><x/></r>',
    'cdata.xml': b'<![CDATA[<no/>]]><yes/>',
    'entities.xml': b'<g x="&lt;&#65;&#x42;&gt;&quot;&apos;&nbsp;&#x1F600;" y="2" x="3"/>',
    'spaces.xml': b'<a >text</a >after<e/><f  /></orphan>',
    'unfinished.xml': b'<a><b x="unclosed',
    'many.xml': b'<m ' + b' '.join(b'a%d="%d"' % (i, i) for i in range(80)) + b'/>',
    'utf8.xml': '<v name="na\u00efve \u4e2d"/>'.encode('utf-8'),
    'invalid-utf8.xml': b'<v name="\xff\xfe"/><\xc3/>',
}


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(argv[1], name), 'wb') as handle:
            handle.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
