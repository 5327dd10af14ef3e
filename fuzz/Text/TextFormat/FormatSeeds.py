#!/usr/bin/env python3
"""Writes the seed corpus of FormatFuzz into the folder given: the count of arguments, each
argument after its length, then the format, for the formats texts files give and those the
placeholders leave to Boost.Format."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Support"))
from SeedWriter import write_files  # noqa: E402


def seed(args, fmt):
    out = bytes([len(args)])
    for arg in args:
        out += bytes([len(arg)]) + arg
    return out + fmt


SEEDS = {
    "one": seed([b"x"], b"Hello %1%!"),
    "none": seed([], b"plain text"),
    "percent": seed([b"now"], b"50%% off %1%%%"),
    "swapped": seed([b"a", b"b"], b"%2% before %1%"),
    "twice": seed([b"ab"], b"%1%%1%"),
    "unused": seed([b"unused", b"used"], b"%2% only"),
    "ten": seed([b"1", b"2", b"3", b"4", b"5", b"6", b"7", b"8", b"9", b"ten"], b"%10%-%1%"),
    "fewer": seed([b"x"], b"%2%"),
    "more": seed([b"x", b"y"], b"%1%"),
    "printf": seed([b"ab"], b"%5s|%1$s|%|1$4|"),
    "zero": seed([b"a"], b"%0%%01%"),
    "open": seed([b"a"], b"%1"),
    "trailing": seed([], b"trailing %"),
    "bytes": seed([b"\xc3\xa9\x00%1%"], b"\xe2\x82\xac%1%\x00%2%"),
    "empty": b"",
}


if __name__ == "__main__":
    write_files(SEEDS)
