#!/usr/bin/env bash
# Builds a configured tree. In a unity build (POCKET_FAST_BUILD) two files of one target whose
# file-local helpers share a name break their batch; such a target is then built file by file
# (named in POCKET_UNITY_OFF, reported here) rather than failing the build.
#   scripts/build.sh <build> <jobs>
set -uo pipefail
build=${1:?usage: build.sh <build> <jobs>}
jobs=${2:-$(nproc)}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for round in 1 2 3 4 5 6 7 8; do
  cmake --build "$build" -j "$jobs" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] && exit 0
  grep -q "^POCKET_FAST_BUILD:BOOL=ON" "$build/CMakeCache.txt" || exit "$status"
  # Only the batches that failed: "FAILED: <object>" (ninja) or "*** [<object>] Error" (make).
  failed=$(grep -E "^FAILED: |\*\*\* \[.*\] Error" "$log" |
    grep -oE "CMakeFiles/[A-Za-z0-9_.+-]+\.dir/Unity/unity_" |
    sed -E 's#CMakeFiles/(.*)\.dir/Unity/unity_#\1#' | sort -u)
  [ -n "$failed" ] || exit "$status"
  previous=$(sed -n 's/^POCKET_UNITY_OFF:STRING=//p' "$build/CMakeCache.txt")
  next=$(printf '%s\n' $(echo "$previous" | tr ';' ' ') $failed | sort -u | paste -sd ';')
  [ "$next" = "$previous" ] && exit "$status"
  echo "build: unity batches failed in: $failed; building those targets file by file" >&2
  cmake "$build" -DPOCKET_UNITY_OFF="$next" >/dev/null || exit 1
done
exit 1
