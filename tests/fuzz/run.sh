#!/usr/bin/env bash
# Runs every fuzz target of a POCKET_FUZZ build for a bounded time, on at most two cores at once.
# New inputs collect in the build folder; the committed seeds are only read. A crash, a leak or a
# broken check leaves its input in <build>/fuzz-artifacts/ and fails the run: copy that input
# into tests/fuzz/regressions/<target>/ once the reader is fixed.
#   tests/fuzz/run.sh <fuzz build> [seconds per target] [targets...]
set -uo pipefail
build=${1:?usage: run.sh <fuzz build> [seconds] [targets...]}
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : $# ))
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/bin"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$bin"/*_fuzz; do [ -x "$t" ] && targets+=("$(basename "$t")"); done
fi
# No target means a build without fuzzing (or the wrong folder): nothing was fuzzed, so fail.
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz target in $bin; build with -DPOCKET_FUZZ=ON first" >&2
  exit 1
fi
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Each reader's real size cap, and a little past it, so that inputs as large as a reply or file
# can really be (deeply nested ones included) are tried; readers of files without a cap get the
# largest cap.
max_len() {
  case $1 in
    geo_reply_fuzz) echo $((64 * 1024 + 1)) ;;
    *) echo $((256 * 1024 + 1)) ;;
  esac
}

run_one() {
  local name=$1
  local work="$build/fuzz-corpus/$name"
  mkdir -p "$work"
  local seeds="$here/corpus/$name" regressions="$here/regressions/$name"
  local dirs=("$work")
  [ -d "$seeds" ] && dirs+=("$seeds")
  [ -d "$regressions" ] && dirs+=("$regressions")
  "$bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -max_len="$(max_len "$name")" \
    -artifact_prefix="$build/fuzz-artifacts/$name-" "${dirs[@]}" >"$build/fuzz-logs/$name.log" 2>&1
  local status=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-logs/$name.log" | grep -o '[0-9]*$' | tail -1)
  local found
  found=$(ls "$build/fuzz-artifacts/$name-"* 2>/dev/null | wc -l)
  echo "FUZZ $name: ${runs:-0} executions in ${seconds}s, exit $status, $found inputs in fuzz-artifacts"
  return $status
}

failed=0
pids=()
names=()
for name in "${targets[@]}"; do
  run_one "$name" &
  pids+=($!)
  names+=("$name")
  # Two at a time: the machine is shared.
  if [ ${#pids[@]} -ge 2 ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
if [ $failed -ne 0 ]; then
  echo "fuzz: findings; see $build/fuzz-logs/ and $build/fuzz-artifacts/" >&2
fi
exit $failed
