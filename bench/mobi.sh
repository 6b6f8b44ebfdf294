#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# MOBI builder figures, each beside a reference in the same run:
#  - build time and XHTML MB/s of a generated 6 MB package with 300
#    pictures, beside the same package without pictures;
#  - the PalmDOC compression ratio beside the smallest output PalmDOC
#    allows (exhaustive optimal parse) and a plain greedy compressor;
#  - the mobibuild tool itself, run as the program runs it ("content.opf"
#    -c1 -o tmp.mobi, a joint MOBI 6 + KF8 book), beside --mobi6 alone;
#  - pictures: 12 grey scans of 2544x3300 through mobibuild (both parts,
#    the MOBI 6 copies included), and the same scans as a CBZ through
#    folvara-cli end to end, each beside libjpeg-turbo decoding them and
#    encoding each once at the screen size; peak memory and time of three
#    8000x8000 16-bit RGBA PNGs beside one of them (and beside an older
#    mobibuild named by FOLVARA_OLD_MOBIBUILD, for before/after figures).
#
#   bench/mobi.sh [BUILD_DIR]      (default: build)
set -euo pipefail
build=$(realpath "${1:-build}")
bench=$build/bin/folvara-mobi-bench
tool=$build/bin/mobibuild
pictures=$build/bin/folvara-picture-bench
cli=$build/bin/folvara-cli
[[ -x $bench && -x $tool && -x $pictures && -x $cli ]] || { echo "no $bench, $tool, $pictures or $cli: build first" >&2; exit 2; }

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

"$pictures" "$work/pictures" > "$work/reference"
grep -v '^reference-seconds' "$work/reference"
reference=$(awk '/^reference-seconds/ {print $2}' "$work/reference")
referenceCpu=$(awk '/^reference-seconds/ {print $3}' "$work/reference")
cd "$work/pictures/scans"
for run in 1 2 3; do # best of three, like the reference
  /usr/bin/time -f "%e %U %S %M" -a -o "$work/scan-times" "$tool" content.opf -c1 -o tmp.mobi
done
sort -n "$work/scan-times" | head -1 | {
  read -r wall user sys peak
  awk -v w="$wall" -v u="$user" -v s="$sys" -v r="$reference" -v rc="$referenceCpu" -v m="$peak" -v b="$(stat -c %s tmp.mobi)" 'BEGIN {
    printf "mobibuild 12 scans, both parts: %.2f s wall = %.2fx the reference; %.2f s CPU = %.2fx the reference CPU; %d KB peak, book %d bytes\n",
           w, w / r, u + s, (u + s) / rc, m, b }'
}
# The same scans as a comic book archive, converted as a user would.
python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED) as z:
    for name in sorted(sys.argv[2:]):
        z.write(name, name)' "$work/scans.cbz" ./*.jpg
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$work/cbz-out"
for run in 1 2 3; do
  rm -f "$work/cbz-out"/*
  /usr/bin/time -f "%e %U %S %M" -a -o "$work/cbz-times" "$cli" -q -o "$work/cbz-out" "$work/scans.cbz" >/dev/null
done
sort -n "$work/cbz-times" | head -1 | {
  read -r wall user sys peak
  awk -v w="$wall" -v u="$user" -v s="$sys" -v r="$reference" -v rc="$referenceCpu" -v m="$peak" -v b="$(stat -c %s "$work/cbz-out/scans.mobi")" 'BEGIN {
    printf "folvara-cli CBZ of the 12 scans, end to end: %.2f s wall = %.2fx the reference; %.2f s CPU = %.2fx the reference CPU; %d KB peak, book %d bytes\n",
           w, w / r, u + s, (u + s) / rc, m, b }'
}
candidates=("$tool")
[[ -n ${FOLVARA_OLD_MOBIBUILD:-} ]] && candidates+=("$FOLVARA_OLD_MOBIBUILD")
for candidate in "${candidates[@]}"; do
  for package in huge-one huge; do
    cd "$work/pictures/$package"
    /usr/bin/time -v -o "$work/time" "$candidate" content.opf -c1 -o tmp.mobi || true
    printf '%-40s %-9s 8000x8000 RGBA16 PNGs: %s KB peak, %s wall, %s+%s s CPU\n' "$(basename "$(dirname "$candidate")")/$(basename "$candidate")" \
      "$package:" "$(awk -F': ' '/Maximum resident/ {print $2}' "$work/time")" \
      "$(awk -F': ' '/Elapsed/ {print $2}' "$work/time")" "$(awk -F': ' '/User time/ {print $2}' "$work/time")" \
      "$(awk -F': ' '/System time/ {print $2}' "$work/time")"
  done
done
