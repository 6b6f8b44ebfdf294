#!/usr/bin/env python3
# SPDX-License-Identifier: AGPL-3.0-or-later
"""Runs every PDF that Debian's documentation packages ship through the
engine (folvara-engine-bench convert) and checks that nothing crashes or
hangs, and how many of the words pdftotext finds on each page appear, in
order, in that page's part of the page files the engine wrote (and, to
tell reading-order differences such as table columns from lost text, how
many appear on that page in any order), and how many U+FFFD characters
the page files hold (a glyph the engine could not read, which no book
should show).

    bench/engine-docs.py [BUILD_DIR] [--timeout SECONDS]   (default: build, 600)

Needs pdftotext (poppler-utils). Files under /usr/share/doc named *.pdf or
*.pdf.gz are used; install a few "-doc" packages with PDF manuals for more.
"""
import argparse
import collections
import difflib
import glob
import gzip
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata

class PageText(html.parser.HTMLParser):
    """The text of page files, split at the page anchors ("page-N"), with a
    space at every block boundary."""

    BLOCKS = {"p", "div", "br", "h1", "h2", "h3", "h4", "h5", "h6", "li", "img"}

    def __init__(self, pages):
        super().__init__(convert_charrefs=True)
        self.pages = pages  # page number -> list of text parts
        self.current = None

    def handle_starttag(self, tag, attrs):
        anchor = dict(attrs).get("id", "") if tag == "a" else ""
        if anchor.startswith("page-"):
            self.current = self.pages.setdefault(int(anchor[5:]), [])
        elif tag in self.BLOCKS and self.current is not None:
            self.current.append(" ")

    def handle_endtag(self, tag):
        if tag in self.BLOCKS and self.current is not None:
            self.current.append(" ")

    def handle_data(self, data):
        if self.current is not None:
            self.current.append(data)


def words(text):
    text = unicodedata.normalize("NFKC", text)
    result = []
    for word in text.split():
        word = re.sub(r"^\W+|\W+$", "", word)
        if word:
            result.append(word)
    return result


def page_file_words(folder):
    """Page number -> the words of that page in the page files."""
    pages = {}
    for name in glob.glob(os.path.join(folder, "page-*.html")):
        parser = PageText(pages)
        with open(name, encoding="utf-8", errors="replace") as page:
            parser.feed(page.read())
    return {number: words("".join(parts)) for number, parts in pages.items()}


def replacement_characters(folder):
    """How many U+FFFD characters the page files hold."""
    count = 0
    for name in glob.glob(os.path.join(folder, "page-*.html")):
        with open(name, encoding="utf-8", errors="replace") as page:
            count += page.read().count("\ufffd")
    return count


def matched_in_order(expected, found):
    """How many of expected appear in found in the same order."""
    matcher = difflib.SequenceMatcher(None, expected, found, autojunk=False)
    return sum(block.size for block in matcher.get_matching_blocks())


def present(expected, found):
    """How many of expected appear in found in any order (as a multiset)."""
    return sum((collections.Counter(expected) & collections.Counter(found)).values())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--timeout", type=int, default=600)
    args = parser.parse_args()
    bench = os.path.join(os.path.realpath(args.build), "bin", "folvara-engine-bench")
    if not os.access(bench, os.X_OK):
        sys.exit(f"no {bench}: build first")
    if not shutil.which("pdftotext"):
        sys.exit("pdftotext (poppler-utils) is needed")

    sources = sorted(p for p in glob.glob("/usr/share/doc/**/*.pdf*", recursive=True)
                     if p.endswith(".pdf") or p.endswith(".pdf.gz"))
    total_expected = total_matched = total_present = failures = total_replacements = 0
    print(f"{'document':44} {'pages':>6} {'seconds':>8} {'words':>8} {'in order':>9} {'on page':>8} {'U+FFFD':>7}"
          f"  status")
    with tempfile.TemporaryDirectory() as work:
        for index, source in enumerate(sources):
            pdf = os.path.join(work, f"doc-{index}.pdf")
            opener = gzip.open if source.endswith(".gz") else open
            with opener(source, "rb") as data, open(pdf, "wb") as out:
                shutil.copyfileobj(data, out)
            with open(pdf, "rb") as probe:
                if not probe.read(1024).lstrip().startswith(b"%PDF"):
                    continue  # named .pdf but something else (a database, for instance)
            oebps = os.path.join(work, f"oebps-{index}")
            start = time.monotonic()
            try:
                run = subprocess.run([bench, "convert", pdf, oebps], capture_output=True, text=True,
                                     timeout=args.timeout)
                status = run.stdout.strip().split(" status ")[-1] if run.returncode in (0, 1) else \
                    f"exit {run.returncode}"
                pages = run.stdout.split()[1] if run.stdout.startswith("pages ") else "?"
                if run.returncode not in (0, 1):
                    failures += 1
            except subprocess.TimeoutExpired:
                status, pages = "hung", "?"
                failures += 1
            seconds = time.monotonic() - start
            # pdftotext ends every page with a form feed; pages are compared one by one.
            text = subprocess.run(["pdftotext", "-q", pdf, "-"], capture_output=True).stdout
            expected_pages = [words(page) for page in text.decode("utf-8", errors="replace").split("\f")]
            found_pages = page_file_words(oebps)
            replacements = replacement_characters(oebps)
            total_replacements += replacements
            expected = [word for page in expected_pages for word in page]
            matched = sum(matched_in_order(page, found_pages.get(number, []))
                          for number, page in enumerate(expected_pages, start=1))
            anywhere = sum(present(page, found_pages.get(number, []))
                           for number, page in enumerate(expected_pages, start=1))
            total_expected += len(expected)
            total_matched += matched
            total_present += anywhere
            share = 100.0 * matched / len(expected) if expected else 100.0
            name = os.path.relpath(source, "/usr/share/doc")
            on_page = 100.0 * anywhere / len(expected) if expected else 100.0
            print(f"{name[:44]:44} {pages:>6} {seconds:8.1f} {len(expected):8d} {share:8.1f}% {on_page:7.1f}%"
                  f" {replacements:7d}  {status}")
            shutil.rmtree(oebps, ignore_errors=True)
    share = 100.0 * total_matched / total_expected if total_expected else 100.0
    on_page = 100.0 * total_present / total_expected if total_expected else 100.0
    print(f"all: {total_matched} of {total_expected} words in order ({share:.1f}%, target 98%),"
          f" {total_present} on their page in any order ({on_page:.1f}%); {total_replacements} U+FFFD (target 0);"
          f" {failures} crashed or hung")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
