#!/usr/bin/env python3
# SPDX-License-Identifier: AGPL-3.0-or-later
"""Fails (exit 1) when a compile line of ui/ or cli/ carries an include folder
of the engine or of MuPDF (its own or those it brings: freetype, harfbuzz):
the window and the command line reach the engine only through app/.

    compile_lines_check.py BUILD_DIR      (a Ninja build)
"""
import re
import sys
from pathlib import Path

LAYERS = ("ui/", "cli/")
FORBIDDEN = re.compile(r"include/engine|mupdf|freetype|harfbuzz")


def main():
    build = Path(sys.argv[1])
    rules = (build / "build.ninja").read_text(encoding="utf-8")
    checked = 0
    problems = []
    for block in re.split(r"\n(?=build )", rules):
        target = re.match(r"build (\S+\.o):", block)
        includes = re.search(r"^\s*INCLUDES = (.*)$", block, re.MULTILINE)
        if not target or not includes or not target.group(1).startswith(LAYERS):
            continue
        checked += 1
        for folder in includes.group(1).split():
            if FORBIDDEN.search(folder):
                problems.append(f"{target.group(1)}: {folder}")
    for problem in problems:
        print(problem, file=sys.stderr)
    if checked == 0:
        print("no compile line of ui/ or cli/ found", file=sys.stderr)
        return 1
    print(f"{checked} compile lines of ui/ and cli/ checked")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
