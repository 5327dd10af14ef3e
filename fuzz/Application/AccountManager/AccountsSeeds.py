#!/usr/bin/env python3
"""Writes the seed corpus of AccountsFuzz into the folder given: accounts.ini, the settings.ini of
Player_1 and its data file save.dat, each with a two-byte little-endian length in front."""
import os
import struct
import sys
import zlib


def piece(data: bytes) -> bytes:
    return struct.pack("<H", len(data)) + data


def seed(accounts: bytes, settings: bytes, save: bytes) -> bytes:
    return piece(accounts) + piece(settings) + piece(save)


def data_file(payload: bytes) -> bytes:
    # One literal run in a raw lz4 block, behind the "ACD1" header.
    assert len(payload) < 15
    block = bytes([len(payload) << 4]) + payload
    return b"ACD1" + struct.pack("<IIII", 1, zlib.crc32(block), len(payload), len(block)) + block


ACCOUNTS = b"[SETTINGS]\nSelectAccountID = Player_1\nAccountEnumerator = 1\n[ACCOUNTS]\nAccount = Player_1\n"
SETTINGS = b"[PROJECT]\nVERSION = 3\n[SETTINGS]\nVolume = 20\nName = a%3Bb\n"

SEEDS = {
    "one": seed(ACCOUNTS, SETTINGS, data_file(b"save")),
    "escaped": seed(ACCOUNTS, b"[PROJECT]\nVERSION = 3\n[SETTINGS]\nName = %20x%0Ay%25%\n", data_file(b"\x00")),
    "version": seed(ACCOUNTS, b"[PROJECT]\nVERSION = 4\n", b"ACD1"),
    "ids": seed(b"[SETTINGS]\nDefaultAccountID = ..\nAccountEnumerator = 7\n[ACCOUNTS]\nAccount = ../x\nAccount = Player_1\nAccount = a/b\n",
                SETTINGS, b""),
    "noenumerator": seed(b"[SETTINGS]\n[ACCOUNTS]\nAccount = Player_1\n", SETTINGS, b""),
    "empty": seed(b"", b"", b""),
}


def main() -> None:
    folder = sys.argv[1]
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
