#!/usr/bin/env python3
"""Fails on a lambda that captures by value inside a co_await expression.

g++ 12 destroys such a lambda twice (the temporary of the awaited expression is cleaned up both
when the coroutine resumes and when the full expression ends), which releases whatever it captured
twice: a handle's or shared pointer's count goes wrong and memory is corrupted much later. A lambda
that captures nothing, `this` or references only is harmless; anything else must be named first:

    auto ready = [handle] { return !handle; };
    co_await WaitUntil(ready);
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
FOLDERS = ["engine", "game", "tests", "bench", "app"]
LAMBDA = re.compile(r"\[([^\[\]]*)\]\s*(?:\(|\{|mutable)")
SAFE = re.compile(r"^(this|&|&\s*[A-Za-z_]\w*|\*this)?$")

missing = [folder for folder in FOLDERS if not (ROOT / folder).is_dir()]
if missing:
    # A wrong root would scan nothing and pass.
    print(f"no {', '.join(missing)} folder under {ROOT.resolve()}")
    sys.exit(1)

problems = []
for folder in FOLDERS:
    for path in sorted((ROOT / folder).rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        # Comments may show the pattern as advice; blank them out, keeping the line count.
        text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
        text = re.sub(r"//[^\n]*", "", text)
        for match in re.finditer(r"co_await\b", text):
            end = text.find(";", match.end())
            expr = text[match.end(): end if end != -1 else len(text)]
            for lam in LAMBDA.finditer(expr):
                captures = [c.strip() for c in lam.group(1).split(",")]
                if not all(SAFE.match(c) for c in captures if c != "*this"):
                    line = text.count("\n", 0, match.start()) + 1
                    problems.append(f"{path.relative_to(ROOT)}:{line}: [{lam.group(1)}] captured by value inside co_await")
if problems:
    print("\n".join(problems))
    print("name the lambda before the co_await (see the note at the top of this script)")
    sys.exit(1)
print("no lambda captures by value inside a co_await")
