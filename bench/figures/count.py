#!/usr/bin/env python3
# SPDX-License-Identifier: AGPL-3.0-or-later
"""Counts in an OEBPS package what a reader sees of the ground truth's
drawings and formulas: block and inline pictures, paragraphs made only of
drawing labels, U+FFFD characters, and captions that follow their picture.

    count.py OEBPS_FOLDER LABEL... [--keep PHRASE...]

Phrases after --keep (the words of a table) must stay in the text: the
count of those found in some paragraph is printed too.
"""
import html
import pathlib
import re
import sys

BLOCK = re.compile(r"<(p|h[1-6]|div)\b[^>]*>(.*?)</\1>", re.S)
CAPTION = re.compile(r"^(Figure|Fig\.)\s*\d+")
NUMBER = re.compile(r"^\(\d+\)$")


def blocks(folder):
    pages = sorted(folder.glob("*.html"), key=lambda p: [int(n) if n.isdigit() else n for n in re.split(r"(\d+)", p.name)])
    for page in pages:
        for match in BLOCK.finditer(page.read_text(encoding="utf-8")):
            inner = match.group(2)
            text = html.unescape(re.sub(r"<[^>]+>", "", inner)).strip()
            yield match.group(1), inner, text


def main():
    folder = pathlib.Path(sys.argv[1])
    arguments = sys.argv[2:]
    keep = []
    if "--keep" in arguments:
        keep = arguments[arguments.index("--keep") + 1:]
        arguments = arguments[:arguments.index("--keep")]
    labels = set(arguments)
    kept = set()
    block_pictures = inline_pictures = numbered = fragments = replacement = 0
    captions = captions_after = 0
    previous_was_picture = False
    for tag, inner, text in blocks(folder):
        replacement += text.count("\ufffd")
        images = inner.count("<img")
        if tag == "div" and images and not text:
            block_pictures += images
            previous_was_picture = True
            continue
        # A display formula set in its number's line: the picture, then "(n)".
        if images == 1 and NUMBER.match(text) and inner.find("<img") < inner.find("("):
            numbered += 1
            previous_was_picture = True
            continue
        inline_pictures += images
        kept.update(phrase for phrase in keep if phrase in text)
        tokens = text.split()
        if tokens and all(token in labels for token in tokens):
            fragments += 1
        if CAPTION.match(text):
            captions += 1
            captions_after += previous_was_picture
        previous_was_picture = False
    print(f"block pictures {block_pictures}, numbered formulas {numbered}, inline pictures {inline_pictures}, "
          f"label paragraphs {fragments}, U+FFFD {replacement}, "
          f"captions right after a picture {captions_after}/{captions}"
          + (f", table words kept {len(kept)}/{len(keep)}" if keep else ""))


if __name__ == "__main__":
    main()
