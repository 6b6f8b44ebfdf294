#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# End-to-end time of folvara-cli on a long text PDF beside the engine alone
# (--oebps-only) on the same file, in one run, so the builder's share shows.
#
#   bench/jobs.sh [BUILD_DIR] [PAGES] [ROUNDS]     (defaults: build 300 3)
#
# Needs mutool (mupdf-tools) to write the document. Uses a throw-away HOME.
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
