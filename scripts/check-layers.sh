#!/usr/bin/env bash
# The engine layer must stay ignorant of the game: no file under engine/ may include a header
# from the game's folders (game/, app/). Prints every offending line and fails if there is one.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
# Without the folders there is nothing to check, and an empty search would pass.
for folder in engine game; do
  [ -d "$folder" ] || { echo "no $folder/ folder under $(pwd)"; exit 1; }
done
hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](game|app)/' engine/ || true)
if [ -n "$hits" ]; then
  echo "engine/ includes game headers:"
  echo "$hits"
  exit 1
fi
echo "engine/ includes no game header"
