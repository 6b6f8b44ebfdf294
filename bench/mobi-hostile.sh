#!/usr/bin/env bash
# SPDX-License-Identifier: AGPL-3.0-or-later
# mobibuild on packages built to hurt it, each beside a harmless package of
# the same size in the same run: wall time, CPU time (user + system, which
# other load on the machine does not inflate) and peak memory.
#  - anchors:  one paragraph holding 60,000 empty link targets, beside the
#              same paragraph holding 60,000 words;
#  - entities: a 100 KB entity declared in the page and named in 1,000
#              title attributes (joint book) and in 20,000 class attributes
#              (--mobi6), beside the same page without the declaration.
# Each run is cut off after LIMIT seconds (default 120).
#
#   bench/mobi-hostile.sh [BUILD_DIR] [LIMIT]      (default: build 120)
set -euo pipefail
build=$(realpath "${1:-build}")
limit=${2:-120}
tool=$build/bin/mobibuild
[[ -x $tool ]] || { echo "no $tool: build first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# package FOLDER BODY_FILE [DOCTYPE]: a one-page package around the body.
package() {
    local folder=$1 body=$2 doctype=${3:-}
    mkdir -p "$folder"
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n%s\n' "$doctype"
        printf '<html xmlns="http://www.w3.org/1999/xhtml"><head><title>t</title></head><body>'
        cat "$body"
        printf '</body></html>\n'
    } > "$folder/page-1.html"
    cat > "$folder/content.opf" <<'OPF'
<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="2.0" unique-identifier="id"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Hostile</dc:title><dc:identifier id="id">x</dc:identifier><dc:language>en</dc:language></metadata>
<manifest><item id="p1" href="page-1.html" media-type="application/xhtml+xml"/></manifest><spine><itemref idref="p1"/></spine></package>
OPF
}

measure() {
    local name=$1 folder=$2; shift 2
    local status=0
    (cd "$folder" && /usr/bin/time -f "%e %U %S %M" -o "$work/time" timeout "$limit" "$tool" content.opf -c1 -o tmp.mobi "$@" \
        > /dev/null 2> "$work/errors") || status=$?
    local seconds user system kilobytes
    read -r seconds user system kilobytes < <(tail -n 1 "$work/time") || true
    [[ $status == 124 ]] && seconds=">$limit"
    printf '%-34s %8s s wall %6.2f s CPU %6s MB  exit %s\n' "$name" "$seconds" "$(echo "${user:-0} + ${system:-0}" | bc)" \
        "$(( ${kilobytes:-0} / 1024 ))" "$status"
}

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
open(f'{work}/anchors.body', 'w').write('<p>' + ''.join(f'<a id="a{i}"></a>' for i in range(60000)) + 'text</p>')
open(f'{work}/words.body', 'w').write('<p>' + ''.join(f'w{i} ' for i in range(60000)) + 'text</p>')
open(f'{work}/titles.body', 'w').write(''.join('<p title="&big;">t</p>' for _ in range(1000)))
open(f'{work}/plain-titles.body', 'w').write(''.join('<p title="big">t</p>' for _ in range(1000)))
open(f'{work}/classes.body', 'w').write(''.join('<p class="&big;">c</p>' for _ in range(20000)))
open(f'{work}/plain-classes.body', 'w').write(''.join('<p class="big">c</p>' for _ in range(20000)))
open(f'{work}/doctype', 'w').write('<!DOCTYPE html [<!ENTITY big "' + 'x' * 100000 + '">]>')
PY
doctype=$(cat "$work/doctype")
package "$work/anchors" "$work/anchors.body"
package "$work/words" "$work/words.body"
package "$work/titles" "$work/titles.body" "$doctype"
package "$work/plain-titles" "$work/plain-titles.body"
package "$work/classes" "$work/classes.body" "$doctype"
package "$work/plain-classes" "$work/plain-classes.body"

echo "mobibuild: $tool"
measure "60,000 empty targets, joint" "$work/anchors"
measure "60,000 words, joint" "$work/words"
measure "entity in 1,000 titles, joint" "$work/titles"
measure "1,000 plain titles, joint" "$work/plain-titles"
measure "entity in 20,000 classes, --mobi6" "$work/classes" --mobi6
measure "20,000 plain classes, --mobi6" "$work/plain-classes" --mobi6
