#!/usr/bin/env python3
"""Plays the built game into the trophy ceremony and on: a first short run makes the save record,
which is then set one win before the end of the ladder; a second run with the autoplay policy
goes home, plays, wins, lands in the ceremony, opens its gifts and starts the next match.

usage: trophy_ladder_check.py <pocket-party> <data-dir> [game flags of the second run...]
"""
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys


def run(exe, data, flags):
    done = subprocess.run([exe, "--data-dir", data] + flags, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, errors="replace", timeout=280)
    return done.returncode, done.stdout


def main():
    exe, data = sys.argv[1], sys.argv[2]
    flags = sys.argv[3:]
    shutil.rmtree(data, ignore_errors=True)
    code, log = run(exe, data, ["--headless", "--seconds", "2", "--seed", "1"])
    if code != 0:
        print(log[-3000:])
        return 1
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite"))
    row = db.execute("SELECT value FROM prefs WHERE key = 'GameSave'").fetchone()
    if row is None:
        print("the first run left no save record")
        return 1
    save = json.loads(row[0])
    save.update({"level": 5, "levelStart": 5, "levelEnded": 5, "levelPass": 5, "difficulty": 1})
    db.execute("UPDATE prefs SET value = ? WHERE key = 'GameSave'", (json.dumps(save, separators=(",", ":")),))
    db.commit()
    db.close()

    code, log = run(exe, data, flags)
    if code != 0:
        print(log[-4000:])
        print(f"the game exited with {code}")
        return 1
    expected = [
        r"Scene 'Form_Home' loaded",
        r"Scene 'Scene_NangCup' loaded",
        # The popup of the sixth win restarted the ladder, counted it and raised the difficulty
        # from 1 to 2 before the ceremony.
        r"Reward screen: ladder 1 completed, 6 matches played, 6 won, ladder position 0, difficulty 2",
        r"Autoplay: the first gift opened",
        r"Autoplay: on to the next match from the reward screen",
        r"Scene '\d+_\w+' loaded",
    ]
    at = 0
    for pattern in expected:
        found = re.compile(pattern).search(log, at)
        if found is None:
            print(log[-6000:])
            print(f"missing after what came before: {pattern}")
            return 1
        at = found.end()
    print("ceremony reached from the sixth win and left for the next match")
    return 0


if __name__ == "__main__":
    sys.exit(main())
