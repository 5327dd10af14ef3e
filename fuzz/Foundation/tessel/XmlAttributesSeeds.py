#!/usr/bin/env python3
"""Writes the seed corpus of XmlAttributesFuzz into the folder given: the text of start tags
after their element name."""
import os
import sys

SEEDS = {
    "plain": b'Name="Camera" Type="Camera2D">',
    "selfclosing": b"Name='Hero' Enable = \"1\" />",
    "entities": b'Text="a &lt;b&gt; &amp; &quot;q&quot; &apos;" Code="&#65;&#x42;&#1a;">',
    "unclosed": b'Name="open',
    "many": b" ".join(b'a%d="%d"' % (i, i) for i in range(80)) + b">",
    "noequals": b"Name Value='x' ='y'>",
    "utf8": 'Title="Mémoire — 記憶">'.encode("utf-8"),
    "strayquote": b'Key="START" Value="Start Font="Main"/>',
    "runtogether": b'Key="K"Value="v" Font/>',
}


def main() -> None:
    folder = sys.argv[1]
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
