#!/usr/bin/env bash
# The include walls. The engine layer stays ignorant of the game: no file under engine/ includes
# a header of game/ or app/. Inside game/ the folders stack one way, bottom to top:
#
#   core -> audio -> services -> match -> ui -> minigames/<name>, trophy -> boot -> game/scenes.*
#
# A file includes headers of its own folder and of folders below its own, never above; no
# minigame includes another (the stand-in arena is a minigame too), and trophy is a folder of
# that same level. Tests and benchmarks stand outside the walls. Prints every offending line
# and fails if there is one.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
for dir in engine game; do
  [ -d "$dir" ] || { echo "no $dir/ folder under $root"; exit 1; }
done

status=0

hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](game|app)/' engine/ || true)
if [ -n "$hits" ]; then
  echo "engine/ includes game headers:"
  echo "$hits"
  status=1
else
  echo "engine/ includes no game header"
fi

# Each include line of game/ ("file:line:text") against the stack; awk does it in one pass.
wrong=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]game/' game/ --include='*.h' --include='*.cpp' |
  awk '
    # The level of a path under game/, and the folder that counts as "its own".
    function place(path, parts) {
      if (path ~ /^game\/core\//) { folder = "core"; return 0 }
      if (path ~ /^game\/audio\//) { folder = "audio"; return 1 }
      if (path ~ /^game\/services\//) { folder = "services"; return 2 }
      if (path ~ /^game\/match\//) { folder = "match"; return 3 }
      if (path ~ /^game\/ui\//) { folder = "ui"; return 4 }
      if (path ~ /^game\/minigames\/[^\/]+\//) { split(path, parts, "/"); folder = "minigames/" parts[3]; return 5 }
      if (path ~ /^game\/trophy\//) { folder = "trophy"; return 5 }
      if (path ~ /^game\/boot\//) { folder = "boot"; return 6 }
      if (path ~ /^game\//) { folder = "scenes"; return 7 }
      folder = ""; return -1
    }
    {
      split($0, f, ":")
      target = $0
      sub(/^[^:]*:[^:]*:[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]/, "", target)
      sub(/[>"].*$/, "", target)
      fromLevel = place(f[1]); fromFolder = folder
      toLevel = place(target); toFolder = folder
      if (fromLevel < 0 || toLevel < 0 || fromFolder == toFolder || toLevel < fromLevel) next
      printf "%s:%s: %s includes %s (%s is not below %s)\n", f[1], f[2], fromFolder, target, toFolder, fromFolder
    }' || true)

if [ -n "$wrong" ]; then
  echo "game/ includes across its walls:"
  echo "$wrong"
  status=1
else
  echo "game/ folders include only their own and those below"
fi
exit $status
