#!/usr/bin/env python3
# SPDX-License-Identifier: AGPL-3.0-or-later
"""Rewrites a one-page PDF that MuPDF wrote from HTML (decompressed with
`mutool clean -d`) so that every glyph is drawn on its own, left to right
along its line: the visual order in which many producers write right-to-left
text. The page looks the same; only the order of the content stream changes,
so an extractor that follows the stream reads each Arabic-script line
backwards.

    visual-order.py IN.pdf OUT.pdf     (then `mutool clean OUT.pdf` mends the xref)

It knows the small content stream MuPDF writes: BT/ET, Tf with Type0
Identity-H fonts, Tm, Td, and TJ arrays of 2-byte glyph ids and numbers.
"""
import re
import sys


def object_body(pdf, number):
    found = re.search(rb"(?<![0-9])%d 0 obj(.*?)endobj" % number, pdf, re.S)
    if not found:
        sys.exit(f"visual-order.py: no object {number}")
    return found.group(1)


def widths(pdf, font_number):
    """Glyph id -> advance (thousandths of the size) of a Type0 font."""
    font = object_body(pdf, font_number)
    descendant = int(re.search(rb"/DescendantFonts\s*\[\s*(\d+) 0 R", font).group(1))
    w = re.search(rb"/W\s*(?:(\d+) 0 R|(\[.*\]))", object_body(pdf, descendant), re.S)
    array = object_body(pdf, int(w.group(1))) if w.group(1) else w.group(2)
    tokens = re.findall(rb"\[|\]|-?[0-9.]+", array)[1:-1]
    result, i = {}, 0
    while i < len(tokens):
        first = int(tokens[i])
        if tokens[i + 1] == b"[":
            i += 2
            gid = first
            while tokens[i] != b"]":
                result[gid] = float(tokens[i])
                gid, i = gid + 1, i + 1
            i += 1
        else:
            for gid in range(first, int(tokens[i + 1]) + 1):
                result[gid] = float(tokens[i + 2])
            i += 3
    return result


def main():
    source, target = sys.argv[1:3]
    with open(source, "rb") as f:
        pdf = f.read()
    fonts = {name.decode(): widths(pdf, int(number))
             for name, number in re.findall(rb"/(F\d+) (\d+) 0 R", pdf)}
    contents = int(re.search(rb"/Contents (\d+) 0 R", pdf).group(1))
    start = re.search(rb"(?<![0-9])%d 0 obj" % contents, pdf).start()
    stream = re.compile(rb"stream\r?\n(.*?)endstream", re.S).search(pdf, start)
    content = stream.group(1).decode("latin-1")
    text = re.search(r"BT(.*)ET", content, re.S)
    glyphs = []  # (y, x, font, size, gid)
    font, size, line_x, line_y = None, 0.0, 0.0, 0.0
    for op in re.finditer(r"/(F\d+) ([-0-9.]+) Tf|((?:[-0-9.]+ ){6})Tm|([-0-9.]+) ([-0-9.]+) Td|\[(.*?)\]TJ",
                          text.group(1), re.S):
        if op.group(1):
            font, size = op.group(1), float(op.group(2))
        elif op.group(3):
            line_x, line_y = map(float, op.group(3).split()[4:6])
            x = line_x
        elif op.group(4):
            # Td moves from the start of the line; the matrix flips y.
            line_x += float(op.group(4))
            line_y -= float(op.group(5))
            x = line_x
        else:
            for item in re.findall(r"<([0-9a-fA-F\s]+)>|(-?[0-9.]+)", op.group(6)):
                if item[0]:
                    hexes = re.sub(r"\s", "", item[0])
                    for k in range(0, len(hexes), 4):
                        gid = int(hexes[k:k + 4], 16)
                        glyphs.append((round(line_y, 2), x, font, size, gid))
                        x += fonts[font].get(gid, 1000.0) * size / 1000
                else:
                    x -= float(item[1]) * size / 1000
    glyphs.sort(key=lambda g: (g[0], g[1]))
    drawn, current = [], None
    for y, x, font, size, gid in glyphs:
        if (font, size) != current:
            drawn.append(f"/{font} {size:g} Tf")
            current = (font, size)
        drawn.append(f"1 0 0 -1 {x:.3f} {y:.3f} Tm <{gid:04x}>Tj")
    content = content[:text.start(1)] + "\n" + "\n".join(drawn) + "\n" + content[text.end(1):]
    data = content.encode("latin-1")
    head = pdf[:stream.start(1)]
    head = re.sub(rb"/Length \d+(?=[^/]*>>\s*stream\r?\n$)", b"/Length %d" % len(data), head)
    with open(target, "wb") as f:
        f.write(head + data + pdf[stream.end(1):])


if __name__ == "__main__":
    main()
