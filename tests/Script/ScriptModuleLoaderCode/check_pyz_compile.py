"""Runs pyz-compile as a game maker does: a folder of scripts in, .pyz modules out."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

tool = sys.argv[1]
failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def run(*args):
    return subprocess.run([tool, *args], capture_output=True, text=True)


top = tempfile.mkdtemp(prefix="dovaline-pyz-")
try:
    source = os.path.join(top, "scripts")
    output = os.path.join(top, "out")
    os.makedirs(os.path.join(source, "game", "levels"))
    with open(os.path.join(source, "game", "__init__.py"), "w") as f:
        f.write("from . import hero\n")
    with open(os.path.join(source, "game", "hero.py"), "w") as f:
        f.write("def speed():\n    return 3\n")
    with open(os.path.join(source, "game", "levels", "first.py"), "w") as f:
        f.write("name = 'first'\n")
    with open(os.path.join(source, "notes.txt"), "w") as f:
        f.write("not a script\n")

    good = run(source, output)
    expect(good.returncode == 0, "a clean folder compiles: %r %r" % (good.stdout, good.stderr))
    expect("3 compiled, 0 failed" in good.stdout, "the summary counts: %r" % good.stdout)

    written = sorted(
        os.path.relpath(os.path.join(root, name), output).replace(os.sep, "/")
        for root, _, names in os.walk(output) for name in names)
    expect(written == ["game/__init__.pyz", "game/hero.pyz", "game/levels/first.pyz"], "files written: %r" % written)

    # The layout the engine reads: sizes, then a zlib stream of magic, 4 bytes and the code.
    with open(os.path.join(output, "game", "hero.pyz"), "rb") as f:
        data = f.read()
    uncompressed, compressed = struct.unpack("<II", data[:8])
    expect(compressed == len(data) - 8, "the compressed size is the rest of the file")
    payload = zlib.decompress(data[8:])
    expect(len(payload) == uncompressed, "the uncompressed size is the payload's")

    checked = run("--check", os.path.join(output, "game", "hero.pyz"))
    expect(checked.returncode == 0 and "loads" in checked.stdout, "--check passes a good module: %r" % checked.stdout)

    # A broken module is reported with its file and line; the others are still written.
    with open(os.path.join(source, "game", "broken.py"), "w") as f:
        f.write("x = 1\ndef broken(:\n")
    bad = run(source, output)
    expect(bad.returncode == 1, "a syntax error fails the run")
    expect("game/broken.py:2: SyntaxError" in bad.stderr, "the error names file and line: %r" % bad.stderr)
    expect("3 compiled, 1 failed" in bad.stdout, "the others are compiled: %r" % bad.stdout)
    expect(not os.path.exists(os.path.join(output, "game", "broken.pyz")), "no file for a broken module")

    # Files that are not modules of this interpreter, or damaged ones, do not pass --check.
    stale = os.path.join(top, "stale.pyz")
    body = b"\x03\xf3\r\n\x00\x00\x00\x00" + b"c" * 16
    packed = zlib.compress(body)
    with open(stale, "wb") as f:
        f.write(struct.pack("<II", len(body), len(packed)) + packed)
    result = run("--check", stale)
    expect(result.returncode == 1 and "another Python" in result.stderr, "a module of Python 2 is refused: %r" % result.stderr)

    cut = os.path.join(top, "cut.pyz")
    with open(cut, "wb") as f:
        f.write(data[: len(data) // 2])
    result = run("--check", cut)
    expect(result.returncode == 1, "a cut file is refused")

    usage = run()
    expect(usage.returncode == 2 and "usage" in usage.stderr, "no arguments prints the usage")

    missing = run(os.path.join(top, "nowhere"), output)
    expect(missing.returncode == 1 and "no such folder" in missing.stderr, "a missing folder is reported")
finally:
    shutil.rmtree(top, ignore_errors=True)

for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
