#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the game needs.
# Safe to run again: packages already present are skipped by apt itself, and the
# package index is refreshed only when something is missing.
#   scripts/install-deps.sh         what building, running and testing needs
#   scripts/install-deps.sh fuzz    the same and clang with its libFuzzer runtime (make fuzz)
#   scripts/install-deps.sh web     the same and the WebAssembly compiler, the tools that build
#                                   its libraries from source and the browser of its test (make web)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  libsdl2-dev libgl-dev libegl-dev
  libbullet-dev librecast-dev
  libsqlite3-dev libcurl4-openssl-dev
  nlohmann-json3-dev libstb-dev libfmt-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  clang-format clang-tidy
  xvfb xauth mesa-utils libgl1-mesa-dri
  fonts-dejavu-core fonts-wqy-microhei
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev)
fi
if [ "${1:-}" = web ]; then
  packages+=(emscripten dpkg-dev tcl chromium python3-websocket)
fi

if [ "$(id -u)" -eq 0 ]; then
  apt_get=(apt-get)
else
  apt_get=(sudo apt-get)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${apt_get[@]}" update -qq
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
