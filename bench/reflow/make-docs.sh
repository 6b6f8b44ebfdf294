#!/bin/sh
# SPDX-License-Identifier: AGPL-3.0-or-later
# Typesets the ground-truth documents of docs/ into PDF files in OUT_DIR:
# the *.ms sources with groff's PDF output (ms macros, hyphenation on), the
# *.xhtml sources with MuPDF's HTML layout, which shapes Arabic script (and
# a copy of each drawn in visual order, NAME-visual.pdf), and the *.tex
# sources with LaTeX (XeLaTeX for those in Persian and Chinese; tex-article
# once more under a diagonal draft watermark, tex-article-draft.pdf).
#
#     bench/reflow/make-docs.sh OUT_DIR
#
# Needs groff (for gropdf) and mupdf-tools; for the *.tex sources the TeX
# packages listed in README.md (without them those documents are skipped).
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
if command -v pdflatex >/dev/null && command -v xelatex >/dev/null; then
    tex=$(mktemp -d "${TMPDIR:-/tmp}/folvara-reflow-tex.XXXXXX")
    for source in "$here"/docs/*.tex; do
        name=$(basename "$source" .tex)
        engine=pdflatex
        grep -Eq "xepersian|xeCJK" "$source" && engine=xelatex
        # A contents page needs a second run.
        runs=1
        grep -q tableofcontents "$source" && runs=2
        for _ in $(seq "$runs"); do
            (cd "$tex" && "$engine" -interaction=batchmode -jobname="$name" "$source" >/dev/null 2>&1) ||
                echo "make-docs.sh: $name did not typeset (see $tex/$name.log)" >&2
        done
        [ -f "$tex/$name.pdf" ] && mv "$tex/$name.pdf" "$out/$name.pdf"
    done
    # The article again under a grey DRAFT drawn across both columns.
    sed 's/^\\begin{document}/\\usepackage{draftwatermark}\\SetWatermarkText{DRAFT}\\SetWatermarkScale{1.2}\n&/' \
        "$here/docs/tex-article.tex" >"$tex/tex-article-draft.tex"
    (cd "$tex" && pdflatex -interaction=batchmode tex-article-draft.tex >/dev/null 2>&1) &&
        mv "$tex/tex-article-draft.pdf" "$out/"
    rm -rf "$tex"
else
    echo "make-docs.sh: no pdflatex/xelatex: the LaTeX documents are left out" >&2
fi
