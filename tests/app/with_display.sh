#!/bin/sh
# Runs a command that opens a window on the display there is, or, when there is none (ctest run
# on its own on a server), on a virtual display of its own, so that ctest and make test agree.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then exec "$@"; fi
if command -v xvfb-run >/dev/null 2>&1; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
echo "with_display: skipped: no display and no xvfb-run (scripts/install-deps.sh installs it)"
exit 77
