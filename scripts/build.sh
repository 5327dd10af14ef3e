#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (or $DOVALINE_BUILD_DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${DOVALINE_BUILD_DIR:-$top/build}
jobs=${DOVALINE_JOBS:-$(nproc)}
cmake -S "$top" -B "$build" -G Ninja "$@"
cmake --build "$build" --parallel "$jobs"
