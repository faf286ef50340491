#!/usr/bin/env bash
# Runs every CTest test. Tests that draw need a display: when none is set, the whole run goes
# under a virtual one (Xvfb), so the same command works on a desktop, a server and CI.
# A sanitizer build gets its options here: stop at the first report, and leave the leaks of
# third-party libraries (the desktop bus, the GL driver) to the suppressions file. The leak check
# does not follow __tls_get_addr: its record of the GL driver's dynamically loaded thread storage
# can go stale, and the check then crashes at exit ("Tracer caught signal 11") after a passing
# test. The game's own thread-local data lives in the executable's static storage, still scanned.
set -euo pipefail
build=${1:-build}
jobs=${2:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0}
# The screens' words follow the locale; the tests expect the English ones unless they choose.
export LC_ALL=C.UTF-8
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/lsan-suppressions.txt:print_suppressions=0}
cmd=(ctest --test-dir "$build" --output-on-failure -j "$jobs")
if [ -z "${DISPLAY:-}" ]; then
  # Without one the drawn tests would skip, and CTest counts a skip as a pass.
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "run-tests: no display and no xvfb-run; install it with scripts/install-deps.sh" >&2
    exit 1
  fi
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "${cmd[@]}"
fi
exec "${cmd[@]}"
