#!/usr/bin/env bash
# Installs the Debian 12 packages the engine builds and runs with, only those that are missing.
# Safe to run again: a machine that has everything does nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  zlib1g-dev libexpat1-dev libpng-dev libjpeg-dev libwebp-dev liblz4-dev
  libvorbis-dev libogg-dev libcurl4-openssl-dev libboost-dev libutfcpp-dev
  libopenal-dev libsdl2-dev libgl-dev libgl1-mesa-dri libpython3.11-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev pybind11-dev
  zip python3
  libfreetype-dev fonts-dejavu-core
  clang libclang-rt-14-dev llvm
  ccache lld
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
