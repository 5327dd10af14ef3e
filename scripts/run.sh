#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the engine's main job.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh"

echo "Dovaline: the engine libraries and their tests are built in build/."
echo "The program and the sample game are not part of the tree yet; nothing to run."
