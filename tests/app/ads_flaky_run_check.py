#!/usr/bin/env python3
"""Plays a headless run with the flaky ad network and reads its log: the ad network started, a
match was played, interstitials and rewarded ads were asked for, one was shown and the network
failed at least once, every request ended, and at quit no request was waiting and no ad was left
on screen."""
import pathlib
import shutil
import subprocess
import sys

binary, folder = sys.argv[1], pathlib.Path(sys.argv[2])
shutil.rmtree(folder, ignore_errors=True)
run = subprocess.run([binary, "--headless", "--autoplay", "--ads", "flaky", "--seconds", "240", "--seed", "3",
                      "--data-dir", str(folder)], capture_output=True, text=True, timeout=220)
lines = (run.stdout + run.stderr).splitlines()
problems = []
if run.returncode != 0:
    problems.append(f"the run ended with status {run.returncode}")


def count(fragment):
    return sum(fragment in line for line in lines)


if count("MAX SDK Initialized") != 1:
    problems.append("the ad network did not start once")
if count("Match booked") < 1:
    problems.append("no match was played")
# The run may stop while an ad is up: that ad's request cannot have ended yet, and only that one.
shown = [i for i, line in enumerate(lines) if "Ad network: showing" in line]
closed = [i for i, line in enumerate(lines) if "Ad network:" in line and "closed" in line]
ad_up = bool(shown) and (not closed or shown[-1] > closed[-1])
up_kind = lines[shown[-1]] if ad_up else ""
inter_asked, inter_ended = count("Ko đủ ĐK show Inter"), count("Interstitial request '")
if inter_asked - inter_ended != int("interstitial" in up_kind):
    problems.append(f"{inter_asked} interstitial requests but {inter_ended} endings")
reward_asked = sum("Rewarded request '" in line and "' for '" in line for line in lines)
reward_ended = sum("Rewarded request '" in line and "' ended" in line for line in lines)
if reward_asked - reward_ended != int("rewarded" in up_kind):
    problems.append(f"{reward_asked} rewarded requests but {reward_ended} endings")
# Without requests, a show and a failure the endings above would hold of a run with no ads at all.
shows = count("Ad network: showing")
failures = count("failed to load with error code") + count("failed to display with error code")
for what, number in (("interstitial requests", inter_asked), ("rewarded requests", reward_asked),
                     ("ads shown", shows), ("failures from the flaky network", failures)):
    if number < 1:
        problems.append(f"no {what}")
quit_lines = [line for line in lines if "Ads at quit:" in line]
if not quit_lines:
    problems.append("no ads line at quit")
else:
    state = quit_lines[-1]
    for flag in ("interstitial waiting", "rewarded waiting", "app-open waiting"):
        if f"{flag} True" in state:
            problems.append(f"at quit: {flag}")
    if "ad on screen True" in state and not ad_up:
        problems.append("at quit an ad counts as on screen though none is")

if problems:
    print("\n".join(problems))
    print("\n".join(lines[-40:]))
    sys.exit(1)
print(f"{inter_asked} interstitial and {reward_asked} rewarded requests, all ended, {shows} shown and {failures} "
      "failures; nothing waiting at quit")
