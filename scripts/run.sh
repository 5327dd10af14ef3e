#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the program on the test game in
# build/test-game; the arguments go to the program (-mute, -dev, -lang:eng, ...).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh"

if [ ! -x "$top/build/bin/Dovaline" ]; then
  echo "Dovaline: the program is not built in build/bin; nothing to run." >&2
  exit 1
fi

cmake --build "$top/build" --target test-game
cd "$top/build/test-game"
exec "$top/build/bin/Dovaline" -nofullscreen "$@"
