#!/usr/bin/env python3
# SPDX-License-Identifier: AGPL-3.0-or-later
"""Checks the folders' include graph: fails (exit 1) on a cycle between source
folders, on a MuPDF header anywhere but in engine/ (and the tests that look
inside it), on ui/ or cli/ including anything from engine/, and on base/
including any other folder. Reads the #include lines of every C++ file under
the source, test and benchmark folders; an include "a/b.h" is an edge from
the including folder to a.

    check-include-cycles.py [--root DIR]     (default: this repository)
"""
import argparse
import re
import sys
from pathlib import Path

SOURCE_FOLDERS = ["base", "model", "engine", "layout", "oebps", "mobi", "app", "ui", "cli", "res"]
# Read for the MuPDF rule as well; they take no part in the folder graph.
OTHER_FOLDERS = ["tests", "bench"]
# Where MuPDF may be included: the engine, its tests, and the test fixtures
# that MuPDF writes (their header carries no MuPDF type).
MUPDF_ALLOWED = ["engine/", "tests/engine/", "tests/support/DocumentFixtures.cpp"]
QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
ANY = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.MULTILINE)
# (folder, what it must not include, why)
FORBIDDEN = [
    ("base", re.compile(r"^(" + "|".join(f for f in SOURCE_FOLDERS if f != "base") + r")/"),
     "base/ stands below every other folder"),
    ("ui", re.compile(r"^engine/"), "the window sees the conversion jobs only through app/"),
    ("cli", re.compile(r"^engine/"), "the command line sees the conversion jobs only through app/"),
]
MUPDF = re.compile(r"^mupdf/")


def sources(root, folder):
    base = root / folder
    if not base.is_dir():
        return []
    return sorted(p for p in base.rglob("*") if p.suffix in (".h", ".hpp", ".cpp", ".cc", ".c"))


def read_graph(root):
    edges = {}  # folder -> {included folder: first file that includes it}
    problems = []
    for folder in SOURCE_FOLDERS + OTHER_FOLDERS:
        for path in sources(root, folder):
            relative = path.relative_to(root)
            text = path.read_text(encoding="utf-8", errors="replace")
            if folder in SOURCE_FOLDERS:
                for included in QUOTED.findall(text):
                    head = included.split("/", 1)[0]
                    if "/" in included and head in SOURCE_FOLDERS and head != folder:
                        edges.setdefault(folder, {}).setdefault(head, relative)
            for included in ANY.findall(text):
                for where, pattern, why in FORBIDDEN:
                    if folder == where and pattern.search(included):
                        problems.append(f"{relative} includes {included}: {why}")
                if MUPDF.search(included) and not any(relative.as_posix().startswith(a) for a in MUPDF_ALLOWED):
                    problems.append(f"{relative} includes {included}: only the engine uses MuPDF")
    return edges, problems


def find_cycle(edges):
    """A list of folders that form a cycle (first == last), or None."""
    state = {}  # folder -> 1 on the stack, 2 done
    stack = []

    def visit(folder):
        state[folder] = 1
        stack.append(folder)
        for target in sorted(edges.get(folder, {})):
            if state.get(target) == 1:
                return stack[stack.index(target):] + [target]
            if target not in state:
                found = visit(target)
                if found:
                    return found
        stack.pop()
        state[folder] = 2
        return None

    for folder in sorted(edges):
        if folder not in state:
            found = visit(folder)
            if found:
                return found
    return None


def main():
    arguments = argparse.ArgumentParser(description="Checks the folders' include graph.")
    arguments.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent)
    root = arguments.parse_args().root.resolve()
    edges, problems = read_graph(root)
    cycle = find_cycle(edges)
    if cycle:
        steps = [f"{a} -> {b} ({edges[a][b]})" for a, b in zip(cycle, cycle[1:])]
        problems.append("include cycle between folders: " + " -> ".join(cycle) + "\n  " + "\n  ".join(steps))
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
