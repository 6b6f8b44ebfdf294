#!/usr/bin/env bash
# MOBI builder figures, each beside a reference in the same run:
#  - build time and XHTML MB/s of a generated 6 MB package with 300
#    pictures, beside the same package without pictures;
#  - the PalmDOC compression ratio beside the smallest output PalmDOC
#    allows (exhaustive optimal parse) and a plain greedy compressor;
#  - the mobibuild tool itself, run as the program runs it ("content.opf"
#    -c1 -o tmp.mobi, a joint MOBI 6 + KF8 book), beside --mobi6 alone.
#
#   bench/mobi.sh [BUILD_DIR]      (default: build)
set -euo pipefail
build=$(realpath "${1:-build}")
bench=$build/bin/folvara-mobi-bench
tool=$build/bin/mobibuild
[[ -x $bench && -x $tool ]] || { echo "no $bench or $tool: build first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bench" 60 300 "$work"
for package in with-pictures text-only; do
  for kind in joint mobi6; do
    cd "$work/$package"
    args=(content.opf -c1 -o tmp.mobi)
    [[ $kind == mobi6 ]] && args+=(--mobi6)
    /usr/bin/time -f "%e s wall, %U+%S s CPU, %M KB peak" -o "$work/time" "$tool" "${args[@]}"
    printf 'mobibuild %-6s %-14s %s, book %s bytes\n' "$kind" "$package:" "$(cat "$work/time")" "$(stat -c %s tmp.mobi)"
  done
done
