#!/bin/sh
# Typesets the ground-truth documents of docs/ into PDF files in OUT_DIR:
# the *.ms sources with groff's PDF output (ms macros, hyphenation on), the
# *.xhtml sources with MuPDF's HTML layout, which shapes Arabic script (and
# a copy of each drawn in visual order, NAME-visual.pdf).
#
#     bench/reflow/make-docs.sh OUT_DIR
#
# Needs groff (for gropdf) and mupdf-tools.
set -eu
out=${1:?usage: make-docs.sh OUT_DIR}
here=$(cd "$(dirname "$0")" && pwd)
command -v gropdf >/dev/null || { echo "make-docs.sh: groff's PDF output (package groff) is needed" >&2; exit 2; }
command -v mutool >/dev/null || { echo "make-docs.sh: mutool (package mupdf-tools) is needed" >&2; exit 2; }
mkdir -p "$out"
for source in "$here"/docs/*.ms; do
    name=$(basename "$source" .ms)
    groff -ms -Tpdf "$source" >"$out/$name.pdf"
done
for source in "$here"/docs/*.xhtml; do
    name=$(basename "$source" .xhtml)
    # A small page, so that the paragraphs wrap over several lines.
    mutool convert -W 360 -H 520 -o "$out/$name.pdf" "$source" 2>/dev/null
    # The same page with its glyphs drawn left to right, as many producers
    # write right-to-left text; it is scored against the same truth.
    mutool clean -d "$out/$name.pdf" "$out/$name-plain.pdf" 2>/dev/null
    python3 "$here/visual-order.py" "$out/$name-plain.pdf" "$out/$name-broken.pdf"
    mutool clean "$out/$name-broken.pdf" "$out/$name-visual.pdf" 2>/dev/null
    rm "$out/$name-plain.pdf" "$out/$name-broken.pdf"
done
