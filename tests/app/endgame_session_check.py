#!/usr/bin/env python3
"""Plays an autoplay session of the built game and checks that the save record it leaves matches
the matches the log says were played (started, ended, passed) and the gold the analytics events
say was earned and spent, of which the end-of-match and revive popups' share must match their
own log lines.

usage: endgame_session_check.py <pocket-party> <data-dir> <min-matches> [game flags...]
"""
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys


def main():
    exe, data, least = sys.argv[1], sys.argv[2], int(sys.argv[3])
    flags = sys.argv[4:]
    shutil.rmtree(data, ignore_errors=True)
    run = subprocess.run([exe, "--data-dir", data] + flags, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         text=True, errors="replace", timeout=280)
    log = run.stdout
    try:
        with open(os.path.join(data, "pocket-party.log"), encoding="utf-8", errors="replace") as f:
            written = f.read()
        if len(written) > len(log):
            log = written
    except OSError:
        pass
    if run.returncode != 0:
        print(log[-4000:])
        print(f"the game exited with {run.returncode}")
        return 1
    booked = re.findall(r"Match booked: (\w+) (won|lost)", log)
    wins = sum(1 for _, outcome in booked if outcome == "won")
    paid = sum(int(n) for n in re.findall(r"Gold paid: (\d+)", log))
    spent = sum(int(n) for n in re.findall(r"Gold spent: (\d+)", log))
    skipped = len(re.findall(r"Match skipped", log))
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite"))
    row = db.execute("SELECT value FROM prefs WHERE key = 'GameSave'").fetchone()
    if row is None:
        print("no save record was written")
        return 1
    save = json.loads(row[0])
    earned, spent_all, earned_end, spent_revive = 0, 0, 0, 0
    try:
        with open(os.path.join(data, "analytics.jsonl"), encoding="utf-8") as f:
            for line in f:
                event = json.loads(line)
                params = event.get("parameters", {})
                if event.get("name") == "earn_virtual_currency":
                    earned += int(params["value"])
                    if str(params.get("source", "")).endswith("_EndGame"):
                        earned_end += int(params["value"])
                elif event.get("name") == "spend_virtual_currency":
                    spent_all += int(params["value"])
                    if params.get("item_name", params.get("source")) == "Revive":
                        spent_revive += int(params["value"])
    except OSError as error:
        # Without the events the gold would be checked against the very log lines it came from.
        print(f"no analytics event file to check the gold against: {error}")
        return 1
    problems = []
    if "OK pressed on the turn-on-internet notice" in log:
        problems.append("the game saw no connection and held the matches behind its notice")
    if len(booked) < least:
        problems.append(f"only {len(booked)} matches were booked, {least} expected")
    if save["levelEnded"] != len(booked):
        problems.append(f"levelEnded {save['levelEnded']} but {len(booked)} matches booked")
    # The session may stop during a match that was started but not yet booked.
    if save["levelStart"] not in (len(booked), len(booked) + 1):
        problems.append(f"levelStart {save['levelStart']} for {len(booked)} booked matches")
    if save["levelPass"] != wins + skipped:
        problems.append(f"levelPass {save['levelPass']} for {wins} wins and {skipped} skips")
    if save["gold"] != earned - spent_all:
        problems.append(f"gold {save['gold']} but {earned} earned and {spent_all} spent")
    if earned_end != paid or spent_revive != spent:
        problems.append(f"popups logged {paid} paid and {spent} spent; events say {earned_end} and {spent_revive}")
    for line in log.splitlines():
        if "Lỗi Popup_EndGame" in line or "Lỗi ShowPopup" in line:
            problems.append("failure logged: " + line)
    print(f"{len(booked)} matches booked ({wins} won), {paid} gold paid and {spent} spent by these popups, "
          f"{earned} earned and {spent_all} spent in all; record: "
          f"started {save['levelStart']}, ended {save['levelEnded']}, passed {save['levelPass']}, "
          f"gold {save['gold']}, ladder {save['level']}")
    for p in problems:
        print("MISMATCH: " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
