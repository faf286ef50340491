#!/usr/bin/env python3
"""Checks what a first start left in its data folder: the consent answer and the lookup's verdict
in the preferences, and an analytics file whose every line is one JSON record."""
import json
import pathlib
import sqlite3
import sys

folder = pathlib.Path(sys.argv[1])
problems = []

db = sqlite3.connect(folder / "prefs.sqlite")
values = {key: value for key, value in db.execute("select key, value from prefs")}
for key in ("CDPR/CCPA", "IsCalifornia"):
    if key not in values:
        problems.append(f"preference '{key}' was not written")

lines = (folder / "analytics.jsonl").read_text(encoding="utf-8").splitlines()
if not lines:
    problems.append("the analytics file is empty")
for number, line in enumerate(lines, 1):
    try:
        record = json.loads(line)
    except json.JSONDecodeError as error:
        problems.append(f"analytics.jsonl:{number}: not JSON ({error})")
        continue
    for field in ("time", "kind", "name"):
        if field not in record:
            problems.append(f"analytics.jsonl:{number}: no '{field}'")
if not any(json.loads(l).get("name") == "first_open" for l in lines if l.strip().startswith("{")):
    problems.append("no first_open event on the first start")

if problems:
    print("\n".join(problems))
    sys.exit(1)
print(f"consent keys stored; {len(lines)} analytics lines parse as JSON")
