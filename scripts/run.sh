#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the program on the sample game in
# build/sample; the arguments go to the program (-mute, -dev, -s:AutoPlay=1, ...).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh"

if [ ! -x "$top/build/bin/Dovaline" ]; then
  echo "Dovaline: the program is not built in build/bin; nothing to run." >&2
  exit 1
fi

cmake --build "$top/build" --target sample
cd "$top/build/sample"
exec "$top/build/bin/Dovaline" -nofullscreen "$@"
