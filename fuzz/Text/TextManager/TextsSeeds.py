#!/usr/bin/env python3
"""Writes the seed corpus of TextsFuzz into the folder given: texts files as games write them,
and the broken ones the reader must refuse or repair."""
import os
import sys

MANY = b"<Text Key=\"MANY\"" + b"".join(b" Override=\"1\"" for _ in range(70)) + b"/>"

SEEDS = {
    "texts": b"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- menu -->\n<Texts>\n"
             b"  <Text Key=\"HELLO\" Value=\"Hello %1%!\" Font=\"Main\" Color=\"1 1 0 1\"/>\n"
             b"  <Text Key=\"K\" Value=\"a &lt;b&gt; &amp; &#233;&#x263A;&nbsp;\" CharOffset=\"1\" LineOffset=\"2\" MaxLength=\"300\"/>\n"
             b"  <Text Key=\"A\"\n        Value=\"multi\nline\" ColorOutline=\"0 0 0 1\"/>\n</Texts>\n",
    "bom": b"\xef\xbb\xbf<Text Key=\"A\" Value=\"x\"/>",
    "override": b"<Text Key=\"A\" Value=\"1\"/><Text Key=\"A\" Value=\"2\"/><Text Key=\"A\" Value=\"3\" Override=\"1\"/>",
    "badutf8": b"<Text Value=\"x\xc3(\xed\xa0\x80\xf8\" Key=\"K\"/><Text Key=\"A\" Value=\"\xe2\x98\"/>",
    "numbers": b"<Text Key=\"K\" Value=\"v\" CharOffset=\"wide\" Color=\"1 0\" Override=\"yes\" Size=\"1\"/>",
    "unclosed": b"<Text Key=\"A\" Value=\"a\"/><!-- <Text Key=\"B\"",
    "unclosedtag": b"<Text Key=\"A\" Value=\"a",
    "many": MANY + b"<Text Key=\"A\" Value=\"after\"/>",
    "entities": b"<Text Key=\"A\" Value=\"&#0;&#xFFFFFFFFFF;&#1114112;&#;&amp\"/>",
    "wide": "<Text Key=\"A\" Value=\"x\"/>".encode("utf-16-le"),
    "malformed": b"<Texts>\n  <Text Key=\"START\" Value=\"Start Font=\"Main\"/>\n  <Text Key=\"CUT\" Value=\"cut/>\n"
                 b"  <Text Key=\"HIDDEN\" Value=\"hidden\"/>\n  <Text\"Key=\"Q\" Value=\"q\"/>\n</Texts>\n",
    "empty": b"",
}


def main() -> None:
    folder = sys.argv[1]
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
