#!/usr/bin/env bash
# Builds the game for the browser into <build>: the libraries first (scripts/web-deps.sh, once),
# then the game with Debian's emscripten. The page is <build>/index.html.
#   scripts/web-build.sh <build> <jobs> [recast sources]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: web-build.sh <build> <jobs> [recast sources]}
jobs=${2:-4}
recast=${3:-$(realpath -m ../shared/vendor/recastnavigation-e75adf8)}
# emcc's JavaScript optimiser needs Debian's node modules.
export NODE_PATH=/usr/share/nodejs
start=$(date +%s)
JOBS=$jobs bash scripts/web-deps.sh "$build/deps"
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DPOCKET_WEB_DEPS="$(realpath "$build/deps")" -DRECAST_SRC="$recast" >/dev/null
fi
cmake --build "$build" -j "$jobs"
echo "web: built in $(( $(date +%s) - start )) s; open $build/index.html through make web-serve"
for f in index.html index.js index.wasm index.data; do
  [ -f "$build/$f" ] || continue
  printf 'web: %-10s %9d bytes, %9d gzipped\n' "$f" "$(stat -c %s "$build/$f")" "$(gzip -9c "$build/$f" | wc -c)"
done
