#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# End-to-end figures of folvara-cli, each beside a reference in the same run:
#  - a long text PDF to MOBI beside the engine alone (--oebps-only) on the
#    same file, so the builder's share shows;
#  - two real manuals from /usr/share/doc (nettle's, 111 pages, and
#    LuaTeX's, 324 pages; FOLVARA_MANUALS="A.pdf B.pdf" names others) to a
#    joint MOBI with reflow and cover, beside `mutool draw -F stext` reading
#    their text (target: at most 0.6x), and beside an older build named by
#    FOLVARA_OLD_BUILD (its build folder) when given;
#  - a batch of 20 documents (the PDFs of /usr/share/doc of at most 500
#    pages, taken in turn) with -j 2 beside -j 1: wall time (target at most
#    0.6x) and peak memory (target at most 2x).
#
#   bench/jobs.sh [BUILD_DIR] [PAGES] [ROUNDS]     (defaults: build 300 3)
#
# Needs mutool (mupdf-tools) to write the document and as the reference.
# Uses a throw-away HOME.
set -euo pipefail
build=${1:-build}
pages=${2:-300}
rounds=${3:-3}
cli=$(realpath "$build")/bin/folvara-cli
[[ -x $cli ]] || { echo "no $cli: build first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"

# One page of 45 lines of Helvetica 11, used for every page.
page=$work/page.txt
{
  echo "%%MediaBox 0 0 612 792"
  echo "%%Font Helv Helvetica"
  echo "BT /Helv 11 Tf 14 TL 56 740 Td"
  for line in $(seq 1 45); do
    echo "(Line $line of a long text document, written to measure the conversion jobs.) '"
  done
  echo "ET"
} >"$page"
pageList=()
for _ in $(seq 1 "$pages"); do pageList+=("$page"); done
mutool create -o "$work/long.pdf" "${pageList[@]}"

seconds() { # command... -> wall seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", b - a}'
}
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {printf "%.3f", v[int((NR+1)/2)]}'; }

full=() engine=()
for round in $(seq 1 "$rounds"); do
  engine+=("$(seconds "$cli" -q --oebps-only -o "$work/oebps$round" "$work/long.pdf")")
  full+=("$(seconds "$cli" -q -o "$work/mobi$round" "$work/long.pdf")")
done
engineMedian=$(median "${engine[@]}")
fullMedian=$(median "${full[@]}")
mobiSize=$(stat -c %s "$work/mobi1/long.mobi")

echo "document: $pages pages of text ($(stat -c %s "$work/long.pdf") bytes), $rounds rounds, median wall time"
printf '%-34s %8s s\n' "engine alone (--oebps-only)" "$engineMedian"
printf '%-34s %8s s\n' "end to end (MOBI built and moved)" "$fullMedian"
printf '%-34s %8.3f s\n' "builder and move" "$(awk -v a="$engineMedian" -v b="$fullMedian" 'BEGIN {print b - a}')"
printf '%-34s %8.1f pages/s\n' "end to end rate" "$(awk -v p="$pages" -v t="$fullMedian" 'BEGIN {print p / t}')"
echo "MOBI size: $mobiSize bytes"

# The manuals, unpacked into the work folder.
manuals=()
if [[ -n ${FOLVARA_MANUALS:-} ]]; then
  read -r -a manuals <<<"$FOLVARA_MANUALS"
else
  for candidate in /usr/share/doc/nettle-dev/nettle.pdf.gz /usr/share/doc/texlive-doc/luatex/base/luatex.pdf; do
    [[ -f $candidate ]] || continue
    copy=$work/$(basename "${candidate%.gz}")
    if [[ $candidate == *.gz ]]; then zcat "$candidate" >"$copy"; else cp "$candidate" "$copy"; fi
    manuals+=("$copy")
  done
fi
old=${FOLVARA_OLD_BUILD:+$(realpath "$FOLVARA_OLD_BUILD")/bin/folvara-cli}
# awk reads to the end: mutool killed by a closed pipe would end the script.
pagesOf() { mutool info "$1" 2>/dev/null | awk '/^Pages:/ && !p {p = $2} END {print p}'; }
# command... -> "wall cpu" seconds (CPU: user and system time of the command
# and its children, the builder included), for a busy machine's sake.
timed() {
  /usr/bin/time -f "%e %U %S" -o "$work/timed" "$@" >/dev/null 2>&1 || true
  awk '{printf "%.3f %.3f", $1, $2 + $3}' "$work/timed"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else printf "-"}'; }
for manual in "${manuals[@]}"; do
  stextWall=() stextCpu=() oursWall=() oursCpu=() olderWall=() olderCpu=()
  for round in $(seq 1 "$rounds"); do
    read -r wall cpu <<<"$(timed mutool draw -q -F stext -o /dev/null "$manual")"
    stextWall+=("$wall") stextCpu+=("$cpu")
    rm -rf "$work/manual-out"
    read -r wall cpu <<<"$(timed "$cli" -q -o "$work/manual-out" "$manual")"
    oursWall+=("$wall") oursCpu+=("$cpu")
    if [[ -n $old ]]; then
      rm -rf "$work/manual-out"
      read -r wall cpu <<<"$(timed "$old" -q -o "$work/manual-out" "$manual")"
      olderWall+=("$wall") olderCpu+=("$cpu")
    fi
  done
  sw=$(median "${stextWall[@]}") sc=$(median "${stextCpu[@]}")
  ow=$(median "${oursWall[@]}") oc=$(median "${oursCpu[@]}")
  echo "$(basename "$manual") ($(pagesOf "$manual") pages), PDF to joint MOBI with reflow and cover, median of $rounds:"
  echo "  mutool draw -F stext: $sw s wall, $sc s CPU"
  echo "  folvara-cli:          $ow s wall, $oc s CPU = $(ratio "$ow" "$sw")x stext wall, $(ratio "$oc" "$sc")x stext CPU (target at most 0.6)"
  if [[ -n $old ]]; then
    lw=$(median "${olderWall[@]}") lc=$(median "${olderCpu[@]}")
    echo "  old build:            $lw s wall, $lc s CPU = $(ratio "$lw" "$sw")x stext wall, $(ratio "$lc" "$sc")x stext CPU"
  fi
done

# A batch of 20 documents, one after another and two at once.
batch=()
for candidate in /usr/share/doc/*/*.pdf /usr/share/doc/*/*.pdf.gz; do
  [[ -f $candidate ]] || continue
  copy=$work/batch-source/$(basename "$(dirname "$candidate")")-$(basename "${candidate%.gz}")
  mkdir -p "$work/batch-source"
  if [[ $candidate == *.gz ]]; then zcat "$candidate" >"$copy" 2>/dev/null || continue; else cp "$candidate" "$copy"; fi
  pages=$(pagesOf "$copy")
  [[ -n $pages && $pages -le 500 ]] && batch+=("$copy") || rm -f "$copy"
done
batch+=("${manuals[@]}" "$work/long.pdf")
batchFiles=()
for index in $(seq 0 19); do batchFiles+=("${batch[index % ${#batch[@]}]}"); done
for jobs in 1 2; do
  rm -rf "$work/batch-out"
  /usr/bin/time -f "%e %M" -o "$work/batch-$jobs" "$cli" -q -j "$jobs" -o "$work/batch-out" "${batchFiles[@]}" >/dev/null || true
  read -r "batchWall$jobs" "batchPeak$jobs" <"$work/batch-$jobs"
done
echo "batch of 20 documents ($(ls "$work/batch-out" | wc -l) books from ${#batch[@]} different files):" \
  "-j 1 $batchWall1 s, $batchPeak1 KB peak; -j 2 $batchWall2 s, $batchPeak2 KB peak;" \
  "time $(awk -v a="$batchWall2" -v b="$batchWall1" 'BEGIN {printf "%.2f", a / b}')x (target at most 0.6)," \
  "memory $(awk -v a="$batchPeak2" -v b="$batchPeak1" 'BEGIN {printf "%.2f", a / b}')x (target at most 2)"
