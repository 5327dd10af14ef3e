#!/usr/bin/env python3
"""Writes the seed corpus of MagicEffectFileFuzz into the folder given: particle effect files
(the FWP1 header and the effect's text) with folders, emitters, every statement of a particle
type, shapes of the time line, and a few broken ones."""
import os
import struct
import sys


def effect(text: str, version: int = 1, length: int = -1) -> bytes:
    body = text.encode("utf-8")
    size = len(body) if length < 0 else length
    return b"FWP1" + struct.pack("<II", version, size) + body


FULL = """# everything once
atlas sparks.png
atlas smoke sheet.png
emitter Fountain
  position 100 200
  background 10 20 110 220
  interval 250 1500
  loop 1
  step 10
  area 40 8
  type drop
    atlas 1
    frame 0 0.5 0.5 1
    intensive 1
    rate 120
    life 300 900
    speed 10 20
    direction 45 30
    size 4 12
    color FF102030 00FFFFFF
    gravity 0 98
  end
  type
  end
end
folder fire
  emitter Spark[3]
    type
      rate 1000
    end
  end
  folder deep
    emitter Ember
    end
  end
end
"""

SEEDS = {
    "full.fwp": effect(FULL),
    "empty.fwp": effect(""),
    "one.fwp": effect("emitter A\nend\n"),
    "flood.fwp": effect("emitter Flood\nstep 1\ntype\nrate 1000000\nlife 10000\nend\nend\n"),
    "scaled.fwp": effect("emitter S\nscale 0.5\nend\n"),
    "unclosed.fwp": effect("folder F\nemitter A\n"),
    "badnumber.fwp": effect("emitter A\nposition 1 x\nend\n"),
    "version2.fwp": effect("emitter A\nend\n", version=2),
    "short.fwp": effect("emitter A\nend\n", length=100),
    "header.fwp": b"FWP1",
}


def main() -> None:
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
