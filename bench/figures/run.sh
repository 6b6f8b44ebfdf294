#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# Drawings and formulas: typesets the ground truth (figures.tex: four
# labelled drawings with captions, one of them MetaPost's (curve.mp), three
# numbered display formulas, inline formulas, a Type 3 symbol font;
# drawings.ms: two pic diagrams with captions, three numbered eqn formulas,
# inline eqn and a tbl table, set with groff; pages.tex: the same drawing
# and formula on every page), converts it with one or two builds of
# folvara-cli side by side and counts what a reader gets (count.py), then
# times a drawing on every page against the same document with pictures
# left out.
#
#   bench/figures/run.sh [BUILD_DIR] [OTHER_BUILD_DIR]
#
# Needs pdflatex with TikZ and pgfplots (Debian: texlive-latex-base,
# texlive-latex-recommended, texlive-pictures, texlive-latex-extra),
# MetaPost (texlive-metapost), groff (groff, for gropdf, pic, eqn and tbl),
# mupdf-tools and /usr/bin/time (time). Uses a throw-away HOME.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
builds=("$(realpath "${1:-build}")")
[[ $# -ge 2 ]] && builds+=("$(realpath "$2")")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"

(cd "$work" && cp "$here/curve.mp" . && mpost -interaction=nonstopmode curve.mp >/dev/null 2>&1) ||
  { echo "cannot draw curve.mp: is texlive-metapost installed?" >&2; exit 2; }
for doc in figures pages; do
  (cd "$work" && cp "$here/$doc.tex" . && pdflatex -interaction=nonstopmode "$doc.tex" >/dev/null 2>&1) ||
    { echo "cannot typeset $doc.tex: is texlive-pictures installed?" >&2; exit 2; }
done
groff -Tpdf -ms -p -e -t "$here/drawings.ms" >"$work/drawings.pdf" ||
  { echo "cannot typeset drawings.ms: is groff installed?" >&2; exit 2; }

# The words inside the drawings: none of them should be a paragraph.
labels=(Source Mixer Sink Ground "x(t)" "y(t)" Time Load 1 1.5 2 2.5 3 3.5 4 6 r O x y Peak Depth Speed Start)
groff_labels=(Client request Queue job Worker Store Centre radius Tank overflow)
# The words of the table, which should stay text.
groff_kept=(Station Flow "Upper weir" "Lower mill")
count() { # DOCUMENT BUILD LABEL... [--keep PHRASE...]
  local doc=$1 build=$2
  shift 2
  rm -rf "$work/out"
  LD_LIBRARY_PATH=$build/lib "$build/bin/folvara-cli" --oebps-only -q -o "$work/out" "$work/$doc.pdf" >/dev/null
  printf "%-40s " "$build"
  python3 "$here/count.py" "$work/out/$doc" "$@"
}
echo "figures.tex expected: block pictures 4 (drawings), numbered formulas 3 (a picture, then its number), label paragraphs 0, U+FFFD 0, captions 4/4"
for build in "${builds[@]}"; do count figures "$build" "${labels[@]}"; done
echo "drawings.ms expected: block pictures 2 (drawings), numbered formulas 3, label paragraphs 0, U+FFFD 0, captions 2/2, table words kept 4/4"
for build in "${builds[@]}"; do count drawings "$build" "${groff_labels[@]}" --keep "${groff_kept[@]}"; done

echo
pages=$(mutool info "$work/pages.pdf" | awk '/^Pages:/ { print $2 }')
printf "%-40s %-24s %8s\n" build "run ($pages pages)" seconds
for build in "${builds[@]}"; do
  for flag in --keep-images --ignore-images; do
    best=""
    for _ in 1 2 3; do
      rm -rf "$work/out"
      /usr/bin/time -f "%e" -o "$work/time" env LD_LIBRARY_PATH="$build/lib" "$build/bin/folvara-cli" \
        --oebps-only -q $flag -o "$work/out" "$work/pages.pdf" >/dev/null
      s=$(cat "$work/time")
      if [[ -z $best ]] || awk -v a="$s" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$s; fi
    done
    printf "%-40s %-24s %8s\n" "$build" "$flag" "$best"
  done
done
echo "(a drawing and a formula on every page: --keep-images within 2x of --ignore-images)"
