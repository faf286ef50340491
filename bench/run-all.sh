#!/usr/bin/env bash
# `make bench`: every benchmark program of a release build, then the whole-game benchmark, whose
# figures also go to bench/results/latest.json. The game runs on one core (the frame budget is
# judged there); without a display the windowed runs go under a virtual one.
#   bench/run-all.sh <release build> [core]
set -uo pipefail
build=${1:-build-release}
core=${2:-${BENCH_CORE:-1}}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for b in "$build"/bin/*_bench; do
  [ "$(basename "$b")" = game_bench ] && continue
  echo "== $b"
  "$b" || status=1
done
game=("$build/bin/game_bench" "--json=$here/results/latest.json")
command -v taskset >/dev/null && game=(taskset -c "$core" "${game[@]}")
echo "== game_bench (core $core)"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${game[@]}" || status=1
else
  "${game[@]}" || status=1
fi
exit $status
