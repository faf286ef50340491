#!/usr/bin/env bash
# Runs every CTest test. Tests that draw need a display: when none is set, the whole run goes
# under a virtual one (Xvfb), so the same command works on a desktop, a server and CI.
set -euo pipefail
build=${1:-build}
jobs=${2:-$(nproc)}
cmd=(ctest --test-dir "$build" --output-on-failure -j "$jobs")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "${cmd[@]}"
fi
exec "${cmd[@]}"
