#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# Pages that are pictures: a scanned document (pages of a typeset document
# drawn to grey pictures with invisible text over them), a beamer deck and
# an A0 poster, typeset at bench time, converted with folvara-cli and
# counted in the OEBPS package: pictures per page, page pictures, text
# paragraphs and navigation entries against the slide titles; then the
# time of the scanned document in the default mode beside the same document
# with its text used (--scan-text), beside the same pages taken for ordinary
# pages of a picture and text (as every scan was before), and beside MuPDF
# drawing its pages, and
# peak memory of 32 scanned pages beside 8.
#
#   bench/pages/run.sh [BUILD_DIR] [ROUNDS]     (defaults: build 3)
#
# FOLVARA_OLD_CLI=PATH adds an older folvara-cli beside the times.
# Needs groff, mupdf-tools, pdflatex with beamer (see README.md) and
# /usr/bin/time. Uses a throw-away HOME.
set -euo pipefail
build=$(realpath "${1:-build}")
rounds=${2:-3}
cli=$build/bin/folvara-cli
here=$(cd "$(dirname "$0")" && pwd)
[[ -x $cli ]] || { echo "no $cli: build first" >&2; exit 2; }
for tool in groff mutool pdflatex; do
  command -v $tool >/dev/null || { echo "run.sh: $tool is needed (see bench/pages/README.md)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME" "$work/docs"

# The typeset source of the scan: the reflow bench's novel, REPEAT times.
typeset_novel() {
  local repeat=$1 out=$2
  for _ in $(seq 1 "$repeat"); do cat "$here/../reflow/docs/novel.ms"; echo ".bp"; done | groff -ms -Tpdf >"$out"
}
typeset_novel 2 "$work/docs/novel-8.pdf"
typeset_novel 8 "$work/docs/novel-32.pdf"
for n in 8 32; do
  mutool run "$here/make-scan.js" "$work/docs/novel-$n.pdf" "$work/docs/scan-$n.pdf" 150 2>/dev/null
done
# The same scan with its text as a clip: an ordinary page of a picture and
# text, converted as every scan was before scanned pages were told apart.
mutool run "$here/make-scan.js" "$work/docs/novel-32.pdf" "$work/docs/plain-32.pdf" 150 7 2>/dev/null
for name in slides poster; do
  (cd "$work/docs" && pdflatex -interaction=batchmode "$here/docs/$name.tex" >/dev/null 2>&1) ||
    { echo "run.sh: $name.tex did not typeset" >&2; exit 1; }
done

pages_of() { mutool info "$1" 2>/dev/null | awk '/^Pages:/ { print $2 }'; }

# Counts in the package of FOLDER: picture files, page pictures, text
# paragraphs (not anchors alone) and navigation entries.
count() {
  python3 - "$1" <<'PY'
import os, re, sys
folder = sys.argv[1]
pages = sorted(f for f in os.listdir(folder) if f.startswith("page-"))
markup = "".join(open(os.path.join(folder, f), encoding="utf-8").read() for f in pages)
pictures = [f for f in os.listdir(folder) if f.startswith("image-")]
paragraphs = [m for m in re.findall(r"<p[^>]*>(.*?)</p>", markup, re.S) if re.sub(r"<[^>]*>", "", m).strip()]
page_pictures = len(re.findall(r'<img class="pagepic"', markup))
ncx = open(os.path.join(folder, "toc.ncx"), encoding="utf-8").read()
labels = re.findall(r"<navLabel>\s*<text>(.*?)</text>", ncx, re.S)
print(len(pictures), page_pictures, len(paragraphs), len(labels), "|".join(labels))
PY
}

convert() { # FOLDER ARGS... -> converts into $work/out/FOLDER
  local folder=$1; shift
  rm -rf "$work/out/$folder"; mkdir -p "$work/out"
  "$cli" -q --oebps-only -o "$work/out/$folder.parent" "$@" >/dev/null
  mv "$work/out/$folder.parent"/* "$work/out/$folder"; rm -rf "$work/out/$folder.parent"
}

printf "%-34s %6s %9s %10s %11s %8s\n" "document / mode" pages pictures "page pics" paragraphs "nav"
row() { # LABEL PDF ARGS...
  local label=$1 pdf=$2; shift 2
  convert run "$@" "$pdf"
  read -r pictures pagepics paragraphs nav labels < <(count "$work/out/run")
  printf "%-34s %6s %9s %10s %11s %8s\n" "$label" "$(pages_of "$pdf")" "$pictures" "$pagepics" "$paragraphs" "$nav"
  last_labels=$labels
}
row "scan (default, reflow)" "$work/docs/scan-8.pdf"
row "scan (default, keep-lines)" "$work/docs/scan-8.pdf" --keep-lines
row "scan (--scan-text)" "$work/docs/scan-8.pdf" --scan-text
row "scan (--pages-as-pictures always)" "$work/docs/scan-8.pdf" --pages-as-pictures always
row "slides (auto)" "$work/docs/slides.pdf"
slide_labels=$last_labels
row "slides (auto, keep-lines)" "$work/docs/slides.pdf" --keep-lines
slide_lines_labels=$last_labels
row "slides (never)" "$work/docs/slides.pdf" --pages-as-pictures never
row "poster (auto)" "$work/docs/poster.pdf"
row "novel (auto, a text document)" "$work/docs/novel-8.pdf"
titles=$(grep -o '\\begin{frame}{[^}]*}' "$here/docs/slides.tex" | sed 's/.*{\(.*\)}/\1/' | paste -sd'|')
echo "slide titles in the source:   $titles"
echo "navigation of the slides:     $slide_labels"
echo "the same, keep-lines layout:  $slide_lines_labels"

# Runs a command ROUNDS times and prints "SECONDS PEAK_KB": the shortest
# time and the largest peak.
measure() {
  local best="" peak=0 seconds kb
  for _ in $(seq 1 "$rounds"); do
    rm -rf "$work/timed"; mkdir -p "$work/timed"
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
      { cat "$work/stderr" >&2; echo "failed: $*" >&2; exit 1; }
    read -r seconds kb <"$work/time"
    if [[ -z $best ]] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; fi
    ((kb > peak)) && peak=$kb
  done
  echo "$best $peak"
}
echo
printf "%-44s %8s %10s\n" "scanned document, 32 pages" seconds "peak KB"
timed() { # LABEL COMMAND...
  local label=$1; shift
  read -r s kb < <(measure "$@")
  printf "%-44s %8s %10s\n" "$label" "$s" "$kb"
}
scan32=$work/docs/scan-32.pdf
timed "folvara-cli (page pictures)" "$cli" -q --oebps-only -o "$work/timed" "$scan32"
timed "folvara-cli --scan-text (text path)" "$cli" -q --oebps-only --scan-text -o "$work/timed" "$scan32"
timed "same pages, text as clip (picture+text path)" "$cli" -q --oebps-only -o "$work/timed" "$work/docs/plain-32.pdf"
if [[ -n ${FOLVARA_OLD_CLI:-} ]]; then
  timed "older folvara-cli ($FOLVARA_OLD_CLI)" "$FOLVARA_OLD_CLI" -q --oebps-only -o "$work/timed" "$scan32"
fi
timed "mutool draw -r 150 (grey pages)" mutool draw -c gray -r 150 -o "$work/timed/p%d.png" "$scan32"
timed "folvara-cli, 8 pages (memory flat?)" "$cli" -q --oebps-only -o "$work/timed" "$work/docs/scan-8.pdf"
