#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# Engine throughput and memory, each beside a reference in the same run:
#  - pages per second of folvara-cli --oebps-only (when built) and of the
#    engine alone (folvara-engine-bench), beside MuPDF's own text extraction
#    (mutool draw -F stext) on the same document, with and without pictures;
#  - peak memory of a 2000-page document beside a 200-page one;
# each in both layouts: the line writer and the reflow layout.
#
#   bench/engine.sh [BUILD_DIR] [ROUNDS]     (defaults: build 3)
#
# Each time is the shortest of ROUNDS runs, which keeps other load on the
# machine out of the figures as far as possible.
#
# Needs mutool (mupdf-tools) and /usr/bin/time (time). Uses a throw-away HOME.
set -euo pipefail
build=$(realpath "${1:-build}")
rounds=${2:-3}
bench=$build/bin/folvara-engine-bench
cli=$build/bin/folvara-cli
[[ -x $bench ]] || { echo "no $bench: build first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME"

"$bench" documents "$work/docs"

# Runs a command ROUNDS times (output folder emptied before each) and prints
# "SECONDS PEAK_KB": the shortest time and the largest peak.
measure() {
  local best="" peak=0 seconds kb
  for _ in $(seq 1 "$rounds"); do
    rm -rf "$work/out"
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
      { cat "$work/stderr" >&2; echo "failed: $*" >&2; exit 1; }
    read -r seconds kb <"$work/time"
    if [[ -z $best ]] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; fi
    ((kb > peak)) && peak=$kb
  done
  echo "$best $peak"
}

pages_per_second() { awk -v p="$1" -v s="$2" 'BEGIN { printf "%.1f", (s > 0 ? p / s : 0) }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# Both layouts: the line writer ("keep-lines") and the reflow layout in front
# of it ("reflow", the default of folvara-cli).
layout_flags() { [[ $1 == reflow ]] && echo --reflow || true; }
cli_flags() { [[ $1 == keep-lines ]] && echo --keep-lines || true; }

printf "%-22s %-36s %8s %10s %9s\n" document "run" seconds pages/s "vs mutool"
for case in "text-200 with-pictures" "pictures-200 with-pictures" "pictures-200 no-pictures"; do
  set -- $case
  doc=$work/docs/$1.pdf
  pages=200
  read -r ref_s _ < <(measure mutool draw -F stext -o /dev/null "$doc")
  printf "%-22s %-36s %8s %10s %9s\n" "$1" "mutool draw -F stext" "$ref_s" "$(pages_per_second $pages "$ref_s")" "1.00"
  flag=()
  [[ $2 == no-pictures ]] && flag=(--ignore-images)
  for layout in keep-lines reflow; do
    read -r eng_s _ < <(measure "$bench" convert "$doc" "$work/out/OEBPS" "${flag[@]}" $(layout_flags $layout))
    printf "%-22s %-36s %8s %10s %9s\n" "$1" "engine $layout ($2)" "$eng_s" "$(pages_per_second $pages "$eng_s")" \
      "$(ratio "$eng_s" "$ref_s")"
    if [[ -x $cli ]]; then
      read -r cli_s _ < <(measure "$cli" --oebps-only -q -o "$work/out" "${flag[@]}" $(cli_flags $layout) "$doc")
      printf "%-22s %-36s %8s %10s %9s\n" "$1" "folvara-cli $layout ($2)" "$cli_s" \
        "$(pages_per_second $pages "$cli_s")" "$(ratio "$cli_s" "$ref_s")"
    fi
  done
done
echo "(vs mutool: time relative to mutool's; the target is at most 1.5 on text-heavy documents)"

echo
printf "%-22s %-12s %12s %12s\n" document layout "engine KB" "cli KB"
declare -A peak
for layout in keep-lines reflow; do
  for doc in text-200 text-2000; do
    read -r _ eng_kb < <(measure "$bench" convert "$work/docs/$doc.pdf" "$work/out/OEBPS" $(layout_flags $layout))
    cli_kb=-
    if [[ -x $cli ]]; then
      read -r _ cli_kb < <(measure "$cli" --oebps-only -q -o "$work/out" $(cli_flags $layout) "$work/docs/$doc.pdf")
    fi
    peak[$layout-$doc]="$eng_kb $cli_kb"
    printf "%-22s %-12s %12s %12s\n" "$doc" "$layout" "$eng_kb" "$cli_kb"
  done
done
for layout in keep-lines reflow; do
  read -r e200 c200 <<<"${peak[$layout-text-200]}"
  read -r e2000 c2000 <<<"${peak[$layout-text-2000]}"
  echo "peak memory 2000 pages / 200 pages, $layout: engine $(ratio "$e2000" "$e200")" \
    "$([[ $c200 != - ]] && echo "cli $(ratio "$c2000" "$c200")")" "(target at most 1.2)"
done
