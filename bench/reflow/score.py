#!/usr/bin/env python3
# SPDX-License-Identifier: AGPL-3.0-or-later
"""Scores the books folvara-cli writes against documents whose reading text
is known, for each layout it offers (the default, and --keep-lines when the
program has that switch).

    bench/reflow/score.py BUILD_DIR PDF_DIR [--docs N] [--no-docs]

PDF_DIR holds the typeset documents (make-docs.sh); each NAME.pdf is scored
against docs/NAME.txt beside this script (NAME-visual.pdf and NAME-draft.pdf
against NAME.txt). A truth file holds paragraphs
separated by blank lines; "# ", "## " and "### " start headings of rank 1 to
3; a block of lines that begin with "| " is a table, a row a line, its cells
parted by " | "; "% header: TEXT" lines name the running headers and footers the PDF
carries and "% page-numbers" says that its pages are numbered.

Per document and layout it prints:
  recall    words of the truth found in the book in reading order (longest
            common subsequence of words / truth words)
  para F1   paragraph boundaries (where one paragraph ends and the next
            begins, at a word index), book against truth
  split     truth words that come out in two pieces at a hyphen ("manip-
            ulation"), with a stray hyphen ("manip-ulation") or, for a real
            compound, without its hyphen ("wellknown")
  broken    truth words that come out in pieces without any hyphen ("H 2 O",
            "un believable")
  hdr left  running header/footer strings left in the text, and page numbers
            standing at the start or end of a paragraph (beyond those the
            truth has there)
  head F1   h1-h3 elements against the truth's headings (by their words)
  ranks     of the headings found, how many have the truth's rank
  cjk gaps  blanks between two Chinese or Japanese characters, beyond those
            the truth has (a line join that adds a space inside a word)
  cells     of the truth's table cells, how many the book has in the same row
            and column of a table ("-" for a document without tables)
A pdftotext row per document shows how far the truth itself is from what an
independent extractor reads (recall and hyphen figures only).

Then, unless --no-docs, up to N (default 8, at most two a package) of
Debian's documentation PDFs under /usr/share/doc are converted and their words compared, page by page,
with pdftotext's: words found in order, and ("aside") the same with the
lines pdftotext reads as running headers, footers and page numbers left out
of its text, as a reflowed book leaves them out.

Only the standard library; needs pdftotext and pdfinfo (poppler-utils).
"""
import argparse
import collections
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
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.realpath(__file__))

# Targets of the reflow layout, printed beside its figures.
TARGETS = {"recall": 0.99, "para_single": 0.97, "para_two": 0.95, "heading": 0.9, "cells": 0.9}
TWO_COLUMN = {"article", "tex-article", "tex-article-draft", "tex-paper", "tex-running-heads", "tex-sheet"}

LAYOUTS = [("default", []), ("keep-lines", ["--keep-lines"])]

# ---------------------------------------------------------------- words

HYPHENS = {"\u2010": "-", "\u2011": "-", "\u2012": "-", "\u2212": "-"}
QUOTES = {"\u2018": "'", "\u2019": "'", "\u201c": '"', "\u201d": '"'}


def normalise(text):
    """Text with compatibility forms folded (presentation forms, sub- and
    superscript digits), one kind of hyphen and quote, a soft hyphen before
    a space shown as the hyphen it is and invisible format characters
    (joiners, marks, soft hyphens inside words) removed. A zero-width
    non-joiner counts as a space: a Persian word shows its parts unjoined,
    so a book that puts a space there reads right, one that joins them
    does not."""
    text = unicodedata.normalize("NFKC", text).replace("\u200c", " ")
    text = re.sub("\u00ad(?=\\s|$)", "-", text)
    text = "".join(HYPHENS.get(c, QUOTES.get(c, c)) for c in text
                   if unicodedata.category(c) != "Cf")
    return text


# Chinese and Japanese are written without word spaces: each ideograph or
# kana is a token of its own, so that a line of it is scored by its
# characters, not as one long word.
CJK = "\u3040-\u30ff\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff"
CJK_PIECES = re.compile(f"[{CJK}]|[^{CJK}]+")
CJK_GAP = re.compile(f"[{CJK}]\\s+(?=[{CJK}])")


def raw_tokens(text):
    """Whitespace-separated tokens with leading and trailing punctuation
    removed, except a trailing hyphen, which the hyphen figures need."""
    tokens = []
    for blank_separated in normalise(text).split():
        for token in CJK_PIECES.findall(blank_separated):
            hyphen = token.endswith("-") and len(token) > 1
            token = re.sub(r"^\W+|\W+$", "", token)
            if token:
                tokens.append(token + "-" if hyphen else token)
    return tokens


def cjk_gaps(text):
    """Blanks between two Chinese or Japanese characters."""
    return len(CJK_GAP.findall(normalise(text)))


def word(token):
    return token.rstrip("-")


# ---------------------------------------------------------------- LCS

def lcs_pairs(a, b):
    """The index pairs (i, j) of one longest common subsequence of a and b,
    in order. Bit-parallel rows (one integer of len(a) bits per element of
    b), then a walk back through the lengths the rows encode."""
    if not a or not b:
        return []
    positions = collections.defaultdict(int)
    for i, item in enumerate(a):
        positions[item] |= 1 << i
    full = (1 << len(a)) - 1
    rows = [full]
    v = full
    for item in b:
        match = positions.get(item, 0)
        u = v & match
        v = ((v + u) | (v - u)) & full
        rows.append(v)

    def length(i, j):  # LCS length of a[:i] and b[:j]
        return i - (rows[j] & ((1 << i) - 1)).bit_count()

    pairs = []
    i, j = len(a), len(b)
    current = length(i, j)
    while i > 0 and j > 0 and current > 0:
        if a[i - 1] == b[j - 1] and length(i - 1, j - 1) == current - 1:
            pairs.append((i - 1, j - 1))
            i, j, current = i - 1, j - 1, current - 1
        elif length(i - 1, j) == current:
            i -= 1
        else:
            j -= 1
    pairs.reverse()
    return pairs


# ---------------------------------------------------------------- truth

class Truth:
    def __init__(self, path):
        self.headers = []
        self.page_numbers = False
        self.paragraphs = []  # lists of tokens
        self.headings = []  # (rank, text)
        self.cjk_gaps = 0
        text_lines = []
        with open(path, encoding="utf-8") as source:
            for line in source:
                line = line.rstrip("\n")
                if line.startswith("% header:"):
                    self.headers.append(line.split(":", 1)[1].strip())
                elif line.startswith("% page-numbers"):
                    self.page_numbers = True
                elif not line.startswith("%"):
                    text_lines.append(line)
        self.cjk_gaps = sum(cjk_gaps(line) for line in text_lines)
        self.tables = []  # rows of cells, each cell its words
        for block in re.split(r"\n\s*\n", "\n".join(text_lines)):
            if block.lstrip().startswith("| "):
                # A table, a row a line: each cell is a paragraph of its own,
                # as the book's cells are blocks of their own.
                rows = [[[word(t) for t in raw_tokens(cell)] for cell in line.strip()[1:].split(" | ")]
                        for line in block.strip().split("\n")]
                self.tables.append(rows)
                for row in rows:
                    self.paragraphs.extend(cell for cell in row if cell)
                continue
            block = " ".join(block.split())
            if not block:
                continue
            heading = re.match(r"^(#{1,3}) (.*)$", block)
            if heading:
                block = heading.group(2)
                self.headings.append((len(heading.group(1)), " ".join(map(word, raw_tokens(block)))))
            tokens = raw_tokens(block)
            if tokens:
                self.paragraphs.append(tokens)


# ---------------------------------------------------------------- books

class BookText(html.parser.HTMLParser):
    """Paragraphs (runs of text between block elements) and h1-h3 headings
    of the body of page files, read one after another."""

    BLOCKS = {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "ul", "ol", "blockquote",
              "pre", "table", "tr", "td", "th", "img", "hr", "body", "dl", "dt", "dd"}
    INLINE_HOSTS = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "li", "td", "th", "dt", "dd"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.paragraphs = []
        self.headings = []
        self.pages = []  # (page number, index of the paragraph it falls in, token index)
        self.in_body = False
        self.parts = []
        self.heading_rank = 0
        self.heading_parts = []
        self.tables = []  # rows of cells, each cell its words
        self.cell = None
        self.inline_depth = 0  # open paragraphs and other blocks of text
        self.cjk_gaps = 0

    def flush(self):
        self.cjk_gaps += cjk_gaps("".join(self.parts))
        tokens = raw_tokens("".join(self.parts))
        if tokens:
            self.paragraphs.append(tokens)
            if self.cell is not None:
                self.cell.extend(word(t) for t in tokens)
        self.parts = []

    def handle_starttag(self, tag, attrs):
        if tag == "body":
            self.in_body = True
        if not self.in_body:
            return
        anchor = dict(attrs).get("id") or ""
        if tag == "a" and anchor.startswith("page-") and anchor[5:].isdigit():
            self.pages.append((int(anchor[5:]), self.token_count()))
        # A picture inside a paragraph (a glyph drawn as a picture) is part
        # of its line, not a block between paragraphs.
        if tag in self.BLOCKS and not (tag == "img" and self.inline_depth):
            self.flush()
        if tag in self.INLINE_HOSTS:
            self.inline_depth += 1
        if tag == "table":
            self.tables.append([])
        elif tag == "tr" and self.tables:
            self.tables[-1].append([])
        elif tag in ("td", "th") and self.tables and self.tables[-1]:
            self.cell = []
            self.tables[-1][-1].append(self.cell)
        if tag == "br":
            self.parts.append("\n")  # the line break of a code block parts words as a blank does
        if tag in ("h1", "h2", "h3"):
            self.heading_rank = int(tag[1])
            self.heading_parts = []

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag in self.INLINE_HOSTS:
            self.inline_depth -= 1  # <p/> holds nothing
        if tag in self.BLOCKS and not (tag == "img" and self.inline_depth):
            self.flush()

    def handle_endtag(self, tag):
        if not self.in_body:
            return
        if tag in self.BLOCKS:
            self.flush()
        if tag in self.INLINE_HOSTS and self.inline_depth:
            self.inline_depth -= 1
        if tag in ("td", "th"):
            self.cell = None
        if tag in ("h1", "h2", "h3") and self.heading_rank:
            text = " ".join(map(word, raw_tokens("".join(self.heading_parts))))
            if text:
                self.headings.append((self.heading_rank, text))
            self.heading_rank = 0
        if tag == "body":
            self.in_body = False

    def handle_data(self, data):
        if self.in_body:
            self.parts.append(data)
            if self.heading_rank:
                self.heading_parts.append(data)

    def token_count(self):
        return sum(map(len, self.paragraphs)) + len(raw_tokens("".join(self.parts)))


def read_book(folder):
    """The text of an OEBPS package's page files in spine order."""
    opf = ElementTree.parse(os.path.join(folder, "content.opf")).getroot()
    ns = {"opf": "http://www.idpf.org/2007/opf"}
    hrefs = {item.get("id"): item.get("href") for item in opf.iterfind(".//opf:manifest/opf:item", ns)}
    text = BookText()
    for itemref in opf.iterfind(".//opf:spine/opf:itemref", ns):
        with open(os.path.join(folder, hrefs[itemref.get("idref")]), encoding="utf-8") as page:
            text.feed(page.read())
    text.close()
    text.flush()
    return text


# ---------------------------------------------------------------- figures

def f1(found, expected, matched):
    if not found and not expected:
        return 1.0
    precision = matched / found if found else 0.0
    recall = matched / expected if expected else 0.0
    return 2 * precision * recall / (precision + recall) if precision + recall else 0.0


def boundaries(paragraphs):
    """Word indices at which a paragraph other than the first begins."""
    result, index = [], 0
    for tokens in paragraphs[:-1]:
        index += len(tokens)
        result.append(index)
    return result


def paragraph_f1(truth_paragraphs, book_paragraphs, pairs):
    """Boundaries of both sides are carried to the first truth word at or
    after them that both sides share, so that a lost or extra word next to
    a boundary does not move it."""
    truth_len = sum(map(len, truth_paragraphs))
    book_len = sum(map(len, book_paragraphs))
    next_truth = [None] * (truth_len + 1)  # truth index -> first shared truth index at/after
    next_book = [None] * (book_len + 1)  # book index -> that shared word's truth index
    shared_truth = {i for i, _ in pairs}
    book_to_truth = {j: i for i, j in pairs}
    following = None
    for i in range(truth_len - 1, -1, -1):
        if i in shared_truth:
            following = i
        next_truth[i] = following
    following = None
    for j in range(book_len - 1, -1, -1):
        if j in book_to_truth:
            following = book_to_truth[j]
        next_book[j] = following
    expected = {next_truth[i] for i in boundaries(truth_paragraphs)} - {None}
    found = {next_book[j] for j in boundaries(book_paragraphs)} - {None}
    # A boundary before the first shared word is no boundary at all.
    first = pairs[0][0] if pairs else None
    expected.discard(first)
    found.discard(first)
    return f1(len(found), len(expected), len(found & expected))


def hyphen_faults(truth_words, book_tokens):
    """(split, broken): truth words that the book cuts at a hyphen or mends
    with the wrong hyphen, and truth words it cuts without one."""
    vocabulary = set(truth_words)
    compounds = {w.replace("-", ""): w for w in vocabulary if "-" in w}
    split = broken = 0
    i = 0
    while i < len(book_tokens):
        token = book_tokens[i]
        plain = word(token)
        following = word(book_tokens[i + 1]) if i + 1 < len(book_tokens) else None
        if token.endswith("-") and following is not None and \
                (plain + following in vocabulary or plain + "-" + following in vocabulary):
            split += 1
            i += 2
            continue
        if plain not in vocabulary:
            if "-" in plain and plain.replace("-", "") in vocabulary:
                split += 1  # stray hyphen inside a word
                i += 1
                continue
            if plain in compounds:
                split += 1  # a compound that lost its hyphen
                i += 1
                continue
            joined = plain
            for k in range(1, 4):
                if i + k >= len(book_tokens):
                    break
                joined += word(book_tokens[i + k])
                if joined in vocabulary:
                    broken += 1
                    i += k
                    break
        i += 1
    return split, broken


def count_sequence(words, sequence):
    n = len(sequence)
    return sum(1 for i in range(len(words) - n + 1) if words[i:i + n] == sequence) if n else 0


def edge_numbers(paragraphs, numbers):
    """Page-number-like tokens at the start or end of a paragraph, where a
    running number that was not left out ends up."""
    found = collections.Counter()
    for tokens in paragraphs:
        ends = {0, len(tokens) - 1}
        found.update(word(tokens[k]) for k in ends if word(tokens[k]) in numbers)
    return found


def headers_left(truth, truth_words, book_paragraphs, book_words, page_count):
    left = 0
    for header in truth.headers:
        sequence = [word(t) for t in raw_tokens(header)]
        left += max(0, count_sequence(book_words, sequence) - count_sequence(truth_words, sequence))
    if truth.page_numbers:
        numbers = {str(n) for n in range(1, page_count + 1)}
        extra = edge_numbers(book_paragraphs, numbers) - edge_numbers(truth.paragraphs, numbers)
        left += sum(extra.values())
    return left


def heading_figures(truth_headings, book_headings):
    expected = collections.Counter(text for _, text in truth_headings)
    found = collections.Counter(text for _, text in book_headings)
    matched = sum((expected & found).values())
    ranks = dict((text, rank) for rank, text in truth_headings)
    right_rank = sum(1 for rank, text in book_headings if ranks.get(text) == rank)
    return f1(sum(found.values()), sum(expected.values()), matched), (right_rank, matched)


def score(truth, book_paragraphs, book_headings, page_count):
    truth_tokens = [t for p in truth.paragraphs for t in p]
    truth_words = [word(t) for t in truth_tokens]
    book_tokens = [t for p in book_paragraphs for t in p]
    book_words = [word(t) for t in book_tokens]
    pairs = lcs_pairs(truth_words, book_words)
    result = {
        "recall": len(pairs) / len(truth_words),
        "split": hyphen_faults(truth_words, book_tokens),
        "headers": headers_left(truth, truth_words, book_paragraphs, book_words, page_count),
    }
    if book_headings is not None:
        result["para"] = paragraph_f1(truth.paragraphs, book_paragraphs, pairs)
        result["heading"], result["ranks"] = heading_figures(truth.headings, book_headings)
    return result


# ---------------------------------------------------------------- running

def page_count(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    found = re.search(r"^Pages:\s+(\d+)", info, re.M)
    return int(found.group(1)) if found else 0


class Converter:
    def __init__(self, build, work):
        self.cli = os.path.join(os.path.realpath(build), "bin", "folvara-cli")
        if not os.access(self.cli, os.X_OK):
            sys.exit(f"no {self.cli}: build folvara-cli first")
        self.work = work
        # The command line takes unset switches from the stored settings:
        # give it a home of its own so that the user's settings play no part.
        home = os.path.join(work, "home")
        self.env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local/share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        XDG_RUNTIME_DIR=os.path.join(home, "run"))
        os.makedirs(os.path.join(home, "run"), mode=0o700, exist_ok=True)
        self.count = 0

    def has_switch(self, switch):
        run = subprocess.run([self.cli, "--help"], capture_output=True, text=True, env=self.env)
        return switch in run.stdout + run.stderr

    def convert(self, pdf, switches, timeout=600):
        """The OEBPS folder of pdf, or the reason there is none."""
        self.count += 1
        out = os.path.join(self.work, f"out-{self.count}")
        # The scores are of reflowed text: slides and sheets are not drawn
        # as pictures here.
        if not hasattr(self, "pictures_switch"):
            self.pictures_switch = self.has_switch("--pages-as-pictures")
        if self.pictures_switch:
            switches = ["--pages-as-pictures", "never"] + switches
        try:
            run = subprocess.run([self.cli, "--oebps-only", "-q", "-o", out] + switches +
                                 [pdf], capture_output=True, text=True, env=self.env, timeout=timeout)
        except subprocess.TimeoutExpired:
            return None, f"timed out after {timeout} s"
        folder = os.path.join(out, os.path.splitext(os.path.basename(pdf))[0])
        if run.returncode != 0 or not os.path.isfile(os.path.join(folder, "content.opf")):
            return None, (run.stdout + run.stderr).strip().splitlines()[-1:] or [f"exit {run.returncode}"]
        return folder, None


def pdftotext_paragraphs(pdf):
    text = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], capture_output=True,
                          text=True).stdout
    return [raw_tokens(block) for block in re.split(r"\n\s*\n|\f", text) if raw_tokens(block)]


def fmt(value, target=None):
    text = f"{value:.3f}"
    if target is not None:
        text += " ok" if value >= target - 1e-9 else " !!"
    return text


def cell_score(truth, book):
    """The share of the truth's table cells (those with text) that the book
    has in the same row and column of one of its tables; None when the truth
    has no tables."""
    total = sum(1 for table in truth.tables for row in table for cell in row if cell)
    if not total:
        return None
    found = 0
    for table in truth.tables:
        best = 0
        for candidate in book.tables:
            best = max(best, sum(1 for r, row in enumerate(table) for c, cell in enumerate(row)
                                 if cell and r < len(candidate) and c < len(candidate[r])
                                 and candidate[r][c] == cell))
        found += best
    return found / total


def ground_truth_table(converter, pdf_dir, layouts):
    print(f"{'document':14} {'layout':11} {'recall':>9} {'para F1':>9} {'split':>6} {'broken':>7} "
          f"{'hdr left':>9} {'head F1':>9} {'ranks':>6} {'cjk gaps':>9} {'cells':>9}")
    shortfalls = 0
    for pdf in sorted(glob.glob(os.path.join(pdf_dir, "*.pdf"))):
        name = os.path.splitext(os.path.basename(pdf))[0]
        # NAME-visual.pdf is NAME.pdf drawn in another order, NAME-draft.pdf
        # the same under a watermark: same truth.
        truth_path = os.path.join(HERE, "docs", re.sub(r"-(visual|draft)$", "", name) + ".txt")
        if not os.path.isfile(truth_path):
            print(f"{name:14} no {truth_path}")
            continue
        truth = Truth(truth_path)
        pages = page_count(pdf)
        for layout, switches in layouts:
            folder, reason = converter.convert(pdf, switches)
            if folder is None:
                print(f"{name:14} {layout:11} failed: {reason}")
                shortfalls += layout == "default"
                continue
            book = read_book(folder)
            r = score(truth, book.paragraphs, book.headings, pages)
            reflow = layout == "default"
            para_target = TARGETS["para_two" if name in TWO_COLUMN else "para_single"]
            cells = [fmt(r["recall"], TARGETS["recall"] if reflow else None),
                     fmt(r["para"], para_target if reflow else None)]
            split, broken = r["split"]
            ranks = f"{r['ranks'][0]}/{r['ranks'][1]}"
            table_cells = cell_score(truth, book)
            cells.append(fmt(table_cells, TARGETS["cells"] if reflow else None) if table_cells is not None else "-")
            zero = (lambda n: f"{n}" + (" ok" if n == 0 else " !!")) if reflow else str
            gaps = max(0, book.cjk_gaps - truth.cjk_gaps)
            print(f"{name:14} {layout:11} {cells[0]:>9} {cells[1]:>9} {zero(split):>6} {str(broken):>7} "
                  f"{zero(r['headers']):>9} {fmt(r['heading'], TARGETS['heading'] if reflow else None):>9} "
                  f"{ranks:>6} {zero(gaps):>9} {cells[2]:>9}")
            if reflow:
                shortfalls += sum(c.endswith("!!") for c in cells) + (split > 0) + (r["headers"] > 0) + (gaps > 0) + \
                    (r["heading"] < TARGETS["heading"] - 1e-9)
        reference = score(truth, pdftotext_paragraphs(pdf), None, pages)
        split, broken = reference["split"]
        print(f"{name:14} {'pdftotext':11} {fmt(reference['recall']):>9} {'-':>9} {split:>6} {broken:>7} "
              f"{reference['headers']:>9} {'-':>9} {'-':>6} {'-':>9}")
    print(f"targets of the reflow layout: recall >= {TARGETS['recall']}, para F1 >= {TARGETS['para_single']} "
          f"(two columns: {TARGETS['para_two']}), split 0, hdr left 0, head F1 >= {TARGETS['heading']}, "
          f"cjk gaps 0, table cells >= {TARGETS['cells']}; "
          f"figures short of a target: {shortfalls}")


def pages_of_book(book):
    """Page number -> the book's words from that page's anchor to the next."""
    words = [word(t) for p in book.paragraphs for t in p]
    result = {}
    anchors = sorted(book.pages, key=lambda page: page[1])
    for k, (number, start) in enumerate(anchors):
        end = anchors[k + 1][1] if k + 1 < len(anchors) else len(words)
        result.setdefault(number, []).extend(words[start:end])
    return result


EDGE_LINES = 2  # lines at a page's top and at its foot where running lines stand
RUN_REACH = 2  # a running line recurs within this many pages


def running_lines_aside(page_lines):
    """Page number -> the words of its lines (pdftotext's, in its order)
    without the running ones: among a page's first and last EDGE_LINES lines,
    a number alone (a page number), or a line that recurs among those of a
    page within RUN_REACH once digits are set aside."""
    def key(line):
        return "".join(c for c in normalise(line).lower() if c.isalpha())

    def edges(lines):
        return set(range(min(EDGE_LINES, len(lines)))) | set(range(max(0, len(lines) - EDGE_LINES), len(lines)))

    edge_keys = {number: {key(lines[i]) for i in edges(lines)} for number, lines in page_lines.items()}
    result = {}
    for number, lines in page_lines.items():
        kept = []
        for i, line in enumerate(lines):
            if i in edges(lines):
                k = key(line)
                roman = k and all(c in "ivxlcdm" for c in k) and len(k) <= 6
                if not k or roman:
                    continue  # a page number
                if any(k in edge_keys.get(other, ()) for other in range(number - RUN_REACH, number + RUN_REACH + 1)
                       if other != number):
                    continue
            kept.extend(word(t) for t in raw_tokens(line))
        result[number] = kept
    return result


def debian_docs_table(converter, work, layouts, limit):
    # Some packages' folders are links to another's: count each file once.
    sources = sorted({os.path.realpath(p) for p in glob.glob("/usr/share/doc/**/*.pdf*", recursive=True)
                      if p.endswith(".pdf") or p.endswith(".pdf.gz")})
    print()
    print(f"{'Debian documentation (against pdftotext)':44} {'pages':>6} {'words':>8} " +
          " ".join(f"{layout + ' in order':>20} {'aside':>6} {'s':>5}" for layout, _ in layouts))
    totals = collections.Counter()
    used = 0
    per_package = collections.Counter()
    for index, source in enumerate(sources):
        if used >= limit:
            break
        # At most two from one package, so that one producer's manuals do
        # not make up the whole sample.
        package = os.path.relpath(source, "/usr/share/doc").split(os.sep)[0]
        if per_package[package] >= 2:
            continue
        pdf = os.path.join(work, f"debian-{index}.pdf")
        opener = gzip.open if source.endswith(".gz") else open
        with opener(source, "rb") as data, open(pdf, "wb") as out:
            shutil.copyfileobj(data, out)
        with open(pdf, "rb") as probe:
            if not probe.read(1024).lstrip().startswith(b"%PDF"):
                continue
        pages = page_count(pdf)
        expected = {}
        page_lines = {}
        for number in range(1, pages + 1):
            text = subprocess.run(["pdftotext", "-enc", "UTF-8", "-f", str(number), "-l", str(number), pdf, "-"],
                                  capture_output=True, text=True).stdout
            expected[number] = [word(t) for t in raw_tokens(text)]
            page_lines[number] = [line for line in text.split("\n") if raw_tokens(line)]
        # The same pages without the lines pdftotext reads as running
        # headers and footers, which a reflowed book leaves out.
        aside = running_lines_aside(page_lines)
        total = sum(map(len, expected.values()))
        if total < 100:
            continue  # a picture or a form: nothing to read in order
        used += 1
        per_package[package] += 1
        cells = []
        for layout, switches in layouts:
            start = time.monotonic()
            folder, reason = converter.convert(pdf, switches)
            seconds = time.monotonic() - start
            if folder is None:
                cells.append(f"{'failed':>20} {seconds:5.1f}")
                continue
            found = pages_of_book(read_book(folder))
            matched = sum(len(lcs_pairs(words, found.get(number, []))) for number, words in expected.items())
            totals[layout] += matched
            matched_aside = sum(len(lcs_pairs(words, found.get(number, []))) for number, words in aside.items())
            totals[layout + " aside"] += matched_aside
            total_aside = sum(map(len, aside.values()))
            cells.append(f"{fmt(matched / total if total else 1.0):>20} "
                         f"{fmt(matched_aside / total_aside if total_aside else 1.0):>6} {seconds:5.1f}")
            shutil.rmtree(os.path.dirname(folder), ignore_errors=True)
        totals["words"] += total
        totals["words aside"] += sum(map(len, aside.values()))
        label = os.path.relpath(source, "/usr/share/doc")
        print(f"{label[:44]:44} {pages:>6} {total:>8} " + " ".join(cells))
    if totals["words"]:
        print(f"{'all':44} {'':>6} {totals['words']:>8} " +
              " ".join(f"{fmt(totals[layout] / totals['words']):>20} "
                       f"{fmt(totals[layout + ' aside'] / max(totals['words aside'], 1)):>6} {'':>5}"
                       for layout, _ in layouts))
        print("aside: the same, with the lines pdftotext reads as running headers, footers and page numbers "
              "(a page's first or last two lines that are a number, or recur at a page's edge within two pages "
              "once digits are set aside) left out of its text")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("pdf_dir")
    parser.add_argument("--docs", type=int, default=8, help="Debian documentation PDFs to use")
    parser.add_argument("--no-docs", action="store_true", help="score the ground truth only")
    args = parser.parse_args()
    for tool in ("pdftotext", "pdfinfo"):
        if not shutil.which(tool):
            sys.exit(f"{tool} (poppler-utils) is needed")
    with tempfile.TemporaryDirectory(prefix="folvara-reflow-") as work:
        converter = Converter(args.build, work)
        layouts = [(name, switches) for name, switches in LAYOUTS
                   if not switches or converter.has_switch(switches[0])]
        if len(layouts) < len(LAYOUTS):
            print("folvara-cli has no --keep-lines: its only layout is shown as \"default\" (the line writer)")
        ground_truth_table(converter, args.pdf_dir, layouts)
        if not args.no_docs:
            debian_docs_table(converter, work, layouts, args.docs)


if __name__ == "__main__":
    main()
