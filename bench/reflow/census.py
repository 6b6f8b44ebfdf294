#!/usr/bin/env python3
# SPDX-License-Identifier: AGPL-3.0-or-later
"""Counts, for each PDF and each of two builds, the reflowed book's
paragraphs, headings and likely broken paragraphs: a paragraph that ends
without closing punctuation followed by one that starts in lower case (a
paragraph cut in two, often through a hyphenated word).

    bench/reflow/census.py OLD_BUILD NEW_BUILD PDF... [--show]

Needs no truth, so it runs on any document (Debian's manuals in
/usr/share/doc, gzipped or not); --show lists the breaks each build has that
the other has not.
"""
import argparse
import glob
import gzip
import html
import os
import re
import shutil
import subprocess
import tempfile

CLOSING = ".:;!?)]»\"'"


def convert(build, pdf, out):
    home = os.path.join(out, "home")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"))
    subprocess.run([os.path.join(build, "bin", "folvara-cli"), "--oebps-only", "-q", "--pages-as-pictures", "never",
                    "-o", out, pdf], capture_output=True, env=env, timeout=600)
    folder = os.path.join(out, os.path.splitext(os.path.basename(pdf))[0])
    files = sorted(glob.glob(os.path.join(folder, "page-*.html")),
                   key=lambda f: int(re.findall(r"\d+", os.path.basename(f))[0]))
    blocks = []
    for name in files:
        with open(name, encoding="utf-8") as page:
            text = page.read()
        for match in re.finditer(r"<(p|h[1-6])\b([^>]*)>(.*?)</\1>", text, re.S):
            words = html.unescape(re.sub(r"<[^>]+>", "", match.group(3))).strip()
            blocks.append((match.group(1), "code" in match.group(2), words))
    shutil.rmtree(out, ignore_errors=True)
    return blocks


def census(blocks):
    paragraphs = sum(1 for kind, code, _ in blocks if kind == "p" and not code)
    headings = sum(1 for kind, _, _ in blocks if kind != "p")
    broken = [a[2][-30:] + " | " + b[2][:30] for a, b in zip(blocks, blocks[1:])
              if a[0] == "p" and b[0] == "p" and not a[1] and not b[1] and a[2] and b[2]
              and b[2][0].islower() and a[2][-1] not in CLOSING]
    return paragraphs, headings, broken


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("pdfs", nargs="+")
    parser.add_argument("--show", action="store_true")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="folvara-census.")
    try:
        totals = [0] * 6
        for source in args.pdfs:
            pdf = source
            if source.endswith(".gz"):
                pdf = os.path.join(work, os.path.basename(source)[:-3])
                with gzip.open(source) as packed, open(pdf, "wb") as out:
                    shutil.copyfileobj(packed, out)
            old = census(convert(args.old, pdf, os.path.join(work, "old")))
            new = census(convert(args.new, pdf, os.path.join(work, "new")))
            print(f"{os.path.basename(source)[:40]:40} paragraphs {old[0]:6} -> {new[0]:6}   "
                  f"headings {old[1]:5} -> {new[1]:5}   broken {len(old[2]):5} -> {len(new[2]):5}")
            for i, value in enumerate((old[0], new[0], old[1], new[1], len(old[2]), len(new[2]))):
                totals[i] += value
            if args.show:
                for gap in sorted(set(new[2]) - set(old[2])):
                    print("    only new:", gap)
                for gap in sorted(set(old[2]) - set(new[2])):
                    print("    only old:", gap)
        print(f"{'all':40} paragraphs {totals[0]:6} -> {totals[1]:6}   headings {totals[2]:5} -> {totals[3]:5}   "
              f"broken {totals[4]:5} -> {totals[5]:5}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
