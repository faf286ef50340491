#!/usr/bin/env bash
# Soak: one headless run of the game with --autoplay through many consecutive matches, built with
# the sanitizers. Passes when the run ends cleanly (no crash, no sanitizer or leak report), every
# error line is one the offline rules expect (scripts/soak-expected-errors.txt), at least 90 % of
# the matches asked for ended, and the save record counts the matches the log shows were played.
# The game is told it is online: on a host without a network interface it would otherwise hold
# every match after the second behind its no-connection notice.
#   scripts/soak.sh <sanitizer build> [matches] [game seconds per match]
set -uo pipefail
build=${1:?usage: soak.sh <sanitizer build> [matches] [seconds per match]}
matches=${2:-300}
per=${3:-50}
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d /tmp/pocket-soak.XXXXXX)
log="$data/run.log"
# intercept_tls_get_addr=0: see run-tests.sh.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/lsan-suppressions.txt:print_suppressions=0}

# The shipped remote values with every remote switch that holds minigames back opened, so the
# soak plays the whole rotation.
remote="$data/remote_config.json"
python3 - "$here/../assets/config/remote_config.json" "$remote" <<'PY'
import json, sys
values = json.load(open(sys.argv[1]))
values["OpenMinigameTallmaWumbo"] = True
json.dump(values, open(sys.argv[2], "w"), indent=2)
PY

seconds=$((matches * per))
start=$(date +%s)
"$build/bin/pocket-party" --headless --autoplay --network online --seed "${SOAK_SEED:-5}" --seconds "$seconds" \
  --data-dir "$data" --remote-config "$remote" >"$log" 2>&1
status=$?
wall=$(( $(date +%s) - start ))

played=$(grep -cE "Scene '[0-9]+_[A-Za-z]+' loaded" "$log")
kinds=$(grep -oE "Scene '[0-9]+_[A-Za-z]+' loaded" "$log" | sort | uniq -c | tr '\n' ';')
# -1 when there is no database, no record or no count in it; read-only, so nothing is created.
ended=$(python3 - "$data/prefs.sqlite" <<'PY'
import json, sqlite3, sys
try:
    db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)
    row = db.execute("SELECT value FROM prefs WHERE key='GameSave'").fetchone()
    print(int(json.loads(row[0])["levelEnded"]) if row else -1)
except (sqlite3.Error, ValueError, KeyError, TypeError):
    print(-1)
PY
)
[[ "$ended" =~ ^-?[0-9]+$ ]] || ended=-1
least=$(( (matches * 9 + 9) / 10 ))
unexpected=$(grep -E "Lỗi |ERROR: AddressSanitizer|runtime error:|LeakSanitizer" "$log" | sed -E 's/^[^L]*(Lỗi)/\1/' |
  grep -vEf <(grep -vE '^(#|$)' "$here/soak-expected-errors.txt") | sort | uniq -c | sort -rn)

echo "SOAK matches loaded $played ($kinds) in ${seconds}s of game time, ${wall}s wall; save counts $ended ended; exit $status"
ok=1
[ "$status" -eq 0 ] || { echo "soak: the game exited with $status" >&2; ok=0; }
if [ "$ended" -lt "$least" ]; then
  echo "soak: the save counts $ended ended matches; at least $least of the $matches asked for must end" >&2
  ok=0
fi
# The match in progress when the run stops is loaded but not ended.
if [ "$ended" -ne "$played" ] && [ "$ended" -ne $((played - 1)) ]; then
  echo "soak: the save counts $ended ended matches, the log shows $played played" >&2
  ok=0
fi
if [ -n "$unexpected" ]; then
  echo "soak: unexpected error lines:" >&2
  echo "$unexpected" | head -40 >&2
  ok=0
fi
if [ $ok -eq 1 ]; then
  rm -rf "$data"
  exit 0
fi
echo "soak: log and save kept in $data" >&2
exit 1
