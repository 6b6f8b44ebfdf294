#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# Joint MOBI 6 + KF8 books beside MOBI 6 alone, in the same run: the file
# size and the build time of mobibuild (as the program calls it) on the
# large generated package of folvara-mobi-bench, with and without pictures.
#
#   bench/kf8.sh [BUILD_DIR] [ROUNDS] [PAGE_FILES PICTURES]   (defaults: build 3 60 300)
#
# Each time is the shortest of ROUNDS runs, which keeps other load on the
# machine out of the figures as far as possible.
set -euo pipefail
build=$(realpath "${1:-build}")
rounds=${2:-3}
pages=${3:-60}
pictures=${4:-300}
tool=$build/bin/mobibuild
bench=$build/bin/folvara-mobi-bench
[[ -x $tool && -x $bench ]] || { echo "no $tool or $bench: build first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" "$pages" "$pictures" "$work" > /dev/null

# Prints "SECONDS BYTES" for mobibuild with the given switches: the
# shortest of ROUNDS runs and the size of the book it wrote.
measure() {
    local package=$1; shift
    local best=""
    for ((round = 0; round < rounds; round++)); do
        local start end seconds
        start=$(date +%s.%N)
        (cd "$package" && "$tool" content.opf -c1 -o tmp.mobi "$@" > /dev/null 2>&1) || true
        end=$(date +%s.%N)
        seconds=$(echo "$end - $start" | bc)
        if [[ -z $best ]] || (( $(echo "$seconds < $best" | bc) )); then best=$seconds; fi
    done
    printf '%.3f %d\n' "$best" "$(stat -c %s "$package/tmp.mobi")"
}

printf '%-14s %-10s %10s %12s\n' package output seconds bytes
for package in with-pictures text-only; do
    read -r mobi6Seconds mobi6Bytes < <(measure "$work/$package" --mobi6)
    read -r jointSeconds jointBytes < <(measure "$work/$package")
    printf '%-14s %-10s %10s %12s\n' "$package" "MOBI 6" "$mobi6Seconds" "$mobi6Bytes"
    printf '%-14s %-10s %10s %12s\n' "$package" "joint" "$jointSeconds" "$jointBytes"
    printf '%-14s %-10s %9.2fx %11.2fx\n' "$package" "ratio" \
        "$(echo "$jointSeconds / $mobi6Seconds" | bc -l)" "$(echo "$jointBytes / $mobi6Bytes" | bc -l)"
done
