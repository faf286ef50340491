#!/usr/bin/env bash
# Kill soak: the game plays headless with --autoplay and is killed with SIGKILL at a random
# moment, over and over on the same data folder. After every kill the save record must read back
# whole (the database intact, the record JSON with every member) and its counters must never go
# backwards: a kill may lose only the change that was not yet flushed. By the end they must have
# grown: runs that never got past a save prove nothing.
#   scripts/soak-kill.sh <build> [restarts] [max seconds before a kill]
set -uo pipefail
build=${1:?usage: soak-kill.sh <build> [restarts] [max seconds]}
restarts=${2:-200}
maxWait=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d /tmp/pocket-kill-soak.XXXXXX)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
state="$data/last.json"
echo '{}' >"$state"
RANDOM=${SOAK_SEED:-11}
failures=0
start=$(date +%s)
for ((i = 1; i <= restarts; i++)); do
  "$build/bin/pocket-party" --headless --autoplay --network online --seed "$i" --seconds 100000 --data-dir "$data" \
    >>"$data/run.log" 2>&1 &
  pid=$!
  # Anywhere from the very start to a few seconds in: start-up, saves, matches.
  sleep "$(awk -v r=$RANDOM -v m="$maxWait" 'BEGIN { printf "%.3f", 0.05 + (r / 32767.0) * m }')"
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "kill-soak: run $i stopped by itself with status $?" >&2
    failures=$((failures + 1))
    continue
  fi
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  if ! python3 - "$data/prefs.sqlite" "$state" "$i" <<'PY'; then failures=$((failures + 1)); fi
import json, os, sqlite3, sys
path, statePath, run = sys.argv[1], sys.argv[2], sys.argv[3]
state = json.load(open(statePath))
last = {"save": state["save"]} if "save" in state else {}
def fail(why):
    print(f"kill-soak: after kill {run}: {why}", file=sys.stderr)
    sys.exit(1)
if not os.path.exists(path):
    if last:
        fail("the preferences database is gone")
    sys.exit(0)  # killed before the database was made
try:
    # Read-only: the checker never makes a database the game did not.
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    check = db.execute("PRAGMA integrity_check").fetchone()[0]
    row = db.execute("SELECT value FROM prefs WHERE key='GameSave'").fetchone()
except sqlite3.Error as e:
    fail(f"the preferences database cannot be read: {e}")
if check != "ok":
    fail(f"integrity check: {check}")
if row is None:
    if last:
        fail("the save record is gone")
    sys.exit(0)  # killed before the first save
try:
    save = json.loads(row[0])
except ValueError as e:
    fail(f"the save record is not whole: {e}")
if last and set(save) != set(last["save"]):
    fail(f"members changed: {sorted(set(save) ^ set(last['save']))}")
if not last and len(save) != 42:
    fail(f"{len(save)} members instead of 42")
if last:
    for key in ("levelEnded", "amountWinAll", "totalSession"):
        if save[key] < last["save"][key]:
            fail(f"{key} went back from {last['save'][key]} to {save[key]}")
    if save["totalSession"] > last["save"]["totalSession"] + 1:
        fail("more than one session counted for one start")
json.dump({"first": state.get("first", save), "save": save}, open(statePath, "w"))
PY
done
wall=$(( $(date +%s) - start ))
# Kills that always came before the first save prove nothing: the waits must reach past it.
if [ "$(cat "$state")" = "{}" ]; then
  echo "kill-soak: no save record was ever written; raise the longest wait (now ${maxWait}s)" >&2
  failures=$((failures + 1))
elif ! python3 - "$state" <<'PY'; then failures=$((failures + 1)); fi
import json, sys
state = json.load(open(sys.argv[1]))
flat = [k for k in ("levelEnded", "amountWinAll", "totalSession") if state["save"][k] <= state["first"][k]]
if flat:
    print(f"kill-soak: {', '.join(flat)} never grew after the first save: the runs are too short (raise the "
          "longest wait) or progress is not saved", file=sys.stderr)
    sys.exit(1)
PY
final=$(python3 -c "import json,sys; s=json.load(open('$state')).get('save',{}); print(s.get('totalSession','-'), s.get('levelEnded','-'))")
echo "KILL-SOAK $restarts restarts in ${wall}s: $failures failures; final record: sessions/matches ended $final"
if [ $failures -eq 0 ]; then
  rm -rf "$data"
  exit 0
fi
echo "kill-soak: data kept in $data" >&2
exit 1
