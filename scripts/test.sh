#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, headless.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${DOVALINE_BUILD_DIR:-$top/build}

bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh"

# Nothing in a test run waits for a person or a display.
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1

cd "$build"
ctest --output-on-failure --timeout 300 -j "${DOVALINE_JOBS:-$(nproc)}"
