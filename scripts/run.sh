#!/usr/bin/env bash
# Installs what is missing, builds what playing needs (the program, the particle plug-in, the
# tools that make game files and the sample game's packs) and runs the program on the sample game
# in build/sample; the arguments go to the program (-mute, -dev, -s:AutoPlay=1, ...). The tests
# and benchmarks are left to scripts/test.sh, which builds into the same folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${DOVALINE_BUILD_DIR:-$top/build}
jobs=${DOVALINE_JOBS:-$(nproc)}

bash "$top/scripts/install-deps.sh"

# A configured folder reconfigures itself when a CMakeLists.txt changes.
if [ ! -f "$build/build.ninja" ]; then
  echo "run: first build of the program, the plug-in, the tools and the sample game into $build;"
  echo "run: it takes about 10 minutes on 4 free cores, a bit more than half of the whole tree's"
  echo "run: build (the tests and benchmarks are not built); later builds only what changed."
  cmake -S "$top" -B "$build" -G Ninja
fi

cmake --build "$build" --parallel "$jobs" --target \
  Dovaline Flarewick vellum-write glyph-font pyz-compile particle-write sample

cd "$build/sample"
exec "$build/bin/Dovaline" -nofullscreen "$@"
