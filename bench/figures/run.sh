#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# Drawings and formulas: typesets the ground truth (figures.tex: three
# labelled drawings with captions, three numbered display formulas, inline
# formulas, a Type 3 symbol font; pages.tex: the same drawing and formula on
# every page), converts it with one or two builds of folvara-cli side by
# side and counts what a reader gets (count.py), then times a drawing on
# every page against the same document with pictures left out.
#
#   bench/figures/run.sh [BUILD_DIR] [OTHER_BUILD_DIR]
#
# Needs pdflatex with TikZ and pgfplots (Debian: texlive-latex-base,
# texlive-latex-recommended, texlive-pictures, texlive-latex-extra) and
# /usr/bin/time. Uses a throw-away HOME.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
builds=("$(realpath "${1:-build}")")
[[ $# -ge 2 ]] && builds+=("$(realpath "$2")")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"

for doc in figures pages; do
  (cd "$work" && cp "$here/$doc.tex" . && pdflatex -interaction=nonstopmode "$doc.tex" >/dev/null 2>&1) ||
    { echo "cannot typeset $doc.tex: is texlive-pictures installed?" >&2; exit 2; }
done

# The words inside the drawings: none of them should be a paragraph.
labels=(Source Mixer Sink Ground "x(t)" "y(t)" Time Load 1 1.5 2 2.5 3 3.5 4 6 r O x y)
echo "expected: block pictures 6 (3 drawings, 3 display formulas), label paragraphs 0, U+FFFD 0, captions 3/3"
for build in "${builds[@]}"; do
  rm -rf "$work/out"
  LD_LIBRARY_PATH=$build/lib "$build/bin/folvara-cli" --oebps-only -q -o "$work/out" "$work/figures.pdf" >/dev/null
  printf "%-40s " "$build"
  python3 "$here/count.py" "$work/out/figures" "${labels[@]}"
done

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
