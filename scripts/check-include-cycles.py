#!/usr/bin/env python3
"""Checks the folders' include graph: fails (exit 1) on a cycle between source
folders, on a MuPDF header in oebps/ or model/, and on ui/ including anything
from engine/. Reads the #include "..." lines of every C++ file under the
source folders; an include "a/b.h" is an edge from the including folder to a.
"""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOURCE_FOLDERS = ["model", "engine", "layout", "oebps", "mobi", "app", "ui", "cli", "res"]
QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
ANY = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.MULTILINE)
# (folder, what it must not include, why)
FORBIDDEN = [
    ("oebps", re.compile(r"^mupdf/"), "the writers read the model, never MuPDF"),
    ("model", re.compile(r"^mupdf/"), "the model is plain C++"),
    ("ui", re.compile(r"^engine/"), "the window sees the conversion jobs only through app/"),
]


def sources(folder):
    base = ROOT / folder
    if not base.is_dir():
        return []
    return sorted(p for p in base.rglob("*") if p.suffix in (".h", ".hpp", ".cpp", ".cc", ".c"))


def read_graph():
    edges = {}  # folder -> {included folder: first file that includes it}
    problems = []
    for folder in SOURCE_FOLDERS:
        for path in sources(folder):
            text = path.read_text(encoding="utf-8", errors="replace")
            for included in QUOTED.findall(text):
                head = included.split("/", 1)[0]
                if "/" in included and head in SOURCE_FOLDERS and head != folder:
                    edges.setdefault(folder, {}).setdefault(head, path.relative_to(ROOT))
            for included in ANY.findall(text):
                for where, pattern, why in FORBIDDEN:
                    if folder == where and pattern.search(included):
                        problems.append(f"{path.relative_to(ROOT)} includes {included}: {why}")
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
    edges, problems = read_graph()
    cycle = find_cycle(edges)
    if cycle:
        steps = [f"{a} -> {b} ({edges[a][b]})" for a, b in zip(cycle, cycle[1:])]
        problems.append("include cycle between folders: " + " -> ".join(cycle) + "\n  " + "\n  ".join(steps))
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
