"""Writes the seeds of the download request checks: a URL line, then a target path."""
import pathlib
import sys

SEEDS = {
    "plain": "http://127.0.0.1:8080/file.bin\nassets/file.bin",
    "https": "HTTPS://example.invalid/a\na.bin",
    "escape": "http://h/x\n../../etc/passwd",
    "inner": "http://h/x\nsub/../../x",
    "absolute": "http://h/x\n/tmp/x",
    "backslash": "http://h/x\nsub\\..\\x",
    "drive": "http://h/x\nC:x",
    "file": "file:///etc/passwd\nx",
    "empty": "\n",
}

folder = pathlib.Path(sys.argv[1])
folder.mkdir(parents=True, exist_ok=True)
for name, text in SEEDS.items():
    (folder / name).write_bytes(text.encode())
