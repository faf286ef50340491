#!/usr/bin/env python3
"""Runs one command and judges it on everything it did: it must exit with status 0, its output
(stdout and stderr together) must match every --pass pattern and no --fail pattern, and it must
print no sanitizer report. CTest's own output patterns ignore the status, so a crash at quit
after the awaited line would pass there.

usage: expect_run.py [--pass REGEX]... [--fail REGEX]... -- command [args...]
Patterns are Python regular expressions searched across lines ('.' also matches a newline).
"""
import re
import subprocess
import sys

SANITIZER_REPORTS = ["AddressSanitizer", "LeakSanitizer", "runtime error:"]


def main(argv):
    if "--" not in argv:
        print(__doc__)
        return 2
    split = argv.index("--")
    options, command = argv[:split], argv[split + 1:]
    wanted, forbidden = [], []
    for i in range(0, len(options), 2):
        if i + 1 >= len(options) or options[i] not in ("--pass", "--fail"):
            print(__doc__)
            return 2
        (wanted if options[i] == "--pass" else forbidden).append(options[i + 1])
    if not command:
        print(__doc__)
        return 2
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    output = run.stdout
    sys.stdout.write(output)
    problems = []
    if run.returncode != 0:
        problems.append(f"exited with status {run.returncode}")
    for pattern in wanted:
        if re.search(pattern, output, re.S) is None:
            problems.append(f"no output matches '{pattern}'")
    for pattern in forbidden:
        if re.search(pattern, output, re.S) is not None:
            problems.append(f"the output matches '{pattern}'")
    for report in SANITIZER_REPORTS:
        if report in output:
            problems.append(f"a sanitizer report ('{report}') is in the output")
    for problem in problems:
        print(f"expect_run: {command[0]}: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
