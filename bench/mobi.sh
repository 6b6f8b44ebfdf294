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
#    mobibuild named by FOLVARA_OLD_MOBIBUILD, for before/after figures);
#  - with FOLVARA_OLD_BUILD naming an older build folder (holding
#    bin/folvara-cli and bin/mobibuild), the comic of the 12 scans and a
#    PDF of the same scans end to end through the older folvara-cli and
#    this one, runs taken in turn, with the ratio new/old.
#
#   bench/mobi.sh [BUILD_DIR]      (default: build)
#   FOLVARA_OLD_BUILD=/path/to/old-build bench/mobi.sh build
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
# The same scans as a PDF of 8.5 x 11 inch pages (300 dpi), each page one
# JPEG as a scanner makes it.
python3 - "$work/scans.pdf" ./*.jpg <<'PYTHON'
import struct, sys

def jpeg_size(data):
    at = 2
    while at < len(data):
        marker, length = data[at + 1], struct.unpack(">H", data[at + 2:at + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack(">HH", data[at + 5:at + 9])
            return width, height, data[at + 9]
        at += 2 + length
    raise SystemExit("no JPEG frame")

names = sorted(sys.argv[2:], key=lambda name: int(name.split("-")[1].split(".")[0]))
objects = []
def add(body):
    objects.append(body)
    return len(objects)
pages = []
catalog, tree = add(b""), add(b"")
for name in names:
    data = open(name, "rb").read()
    width, height, components = jpeg_size(data)
    space = b"/DeviceGray" if components == 1 else b"/DeviceRGB"
    image = add(b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace %s /BitsPerComponent 8 "
                b"/Filter /DCTDecode /Length %d >>\nstream\n" % (width, height, space, len(data)) + data + b"\nendstream")
    pw, ph = width * 72 / 300, height * 72 / 300
    draw = b"q %.2f 0 0 %.2f 0 0 cm /Im Do Q" % (pw, ph)
    content = add(b"<< /Length %d >>\nstream\n" % len(draw) + draw + b"\nendstream")
    pages.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %.2f %.2f] /Contents %d 0 R "
                     b"/Resources << /XObject << /Im %d 0 R >> >> >>" % (tree, pw, ph, content, image)))
objects[catalog - 1] = b"<< /Type /Catalog /Pages %d 0 R >>" % tree
objects[tree - 1] = b"<< /Type /Pages /Count %d /Kids [%s] >>" % (len(pages), b" ".join(b"%d 0 R" % p for p in pages))
out = bytearray(b"%PDF-1.4\n")
offsets = []
for number, body in enumerate(objects, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, catalog, xref)
open(sys.argv[1], "wb").write(out)
PYTHON

# Older build beside this one: each document converted three times by
# each, in turn, so both see the same load; the best run of each counts.
if [[ -n ${FOLVARA_OLD_BUILD:-} ]]; then
  oldCli=$FOLVARA_OLD_BUILD/bin/folvara-cli
  [[ -x $oldCli ]] || { echo "no $oldCli" >&2; exit 2; }
  : "${FOLVARA_OLD_MOBIBUILD:=$FOLVARA_OLD_BUILD/bin/mobibuild}"
  for document in scans.cbz scans.pdf; do
    rm -f "$work/old-times" "$work/new-times"
    for run in 1 2 3; do
      for side in old new; do
        program=$cli
        [[ $side == old ]] && program=$oldCli
        rm -rf "$work/side-out" && mkdir -p "$work/side-out"
        /usr/bin/time -f "%e %U %S %M" -a -o "$work/$side-times" "$program" -q -o "$work/side-out" "$work/$document" >/dev/null
        cp "$work/side-out/${document%.*}.mobi" "$work/$side.mobi"
      done
    done
    read -r oldWall oldUser oldSys oldPeak < <(sort -n "$work/old-times" | head -1)
    read -r newWall newUser newSys newPeak < <(sort -n "$work/new-times" | head -1)
    awk -v d="$document" -v ow="$oldWall" -v oc="$(awk -v u="$oldUser" -v s="$oldSys" 'BEGIN {print u + s}')" \
        -v om="$oldPeak" -v ob="$(stat -c %s "$work/old.mobi")" -v nw="$newWall" \
        -v nc="$(awk -v u="$newUser" -v s="$newSys" 'BEGIN {print u + s}')" -v nm="$newPeak" \
        -v nb="$(stat -c %s "$work/new.mobi")" 'BEGIN {
      printf "%s of the 12 scans, end to end, old build vs this one: %.2f s vs %.2f s wall = %.2fx; CPU %.2f s vs %.2f s = %.2fx; peak %d KB vs %d KB; book %d vs %d bytes\n",
             d, ow, nw, nw / ow, oc, nc, nc / oc, om, nm, ob, nb }'
  done
fi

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
