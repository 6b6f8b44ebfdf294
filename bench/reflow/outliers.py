#!/usr/bin/env python3
# SPDX-License-Identifier: AGPL-3.0-or-later
"""Times the reflow layout on pages made to make it spend without measure,
beside an ordinary page in the same run: text placed 100,000,000 points off
the page, a 99,999,999-point font, and 80,000 (and 160,000) glyphs
scattered over one page. Prints seconds and peak memory of folvara-cli for
each.

    bench/reflow/outliers.py BUILD_DIR

Only the standard library; needs /usr/bin/time.
"""
import os
import random
import subprocess
import sys
import tempfile


def write_pdf(path, content):
    """A one-page PDF (US Letter) whose page draws content in Helvetica."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> "
               b"/Contents 4 0 R >>",
               b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    out = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    with open(path, "wb") as f:
        f.write(out)


def scattered(count):
    rng = random.Random(7)
    parts = [b"BT /F1 10 Tf"]
    parts += [b"1 0 0 1 %.1f %.1f Tm (q) Tj" % (rng.uniform(0, 600), rng.uniform(10, 780)) for _ in range(count)]
    return b"\n".join(parts + [b"ET"])


PAGES = [
    ("ordinary page", b"BT /F1 10 Tf 72 700 Td 12 TL " + b" ".join(
        [b"(A line of ordinary text on an ordinary page.) '"] * 50) + b" ET"),
    ("text 1e8 pt off the page", b"BT /F1 10 Tf 72 700 Td (The page's own text.) Tj ET "
                                 b"BT /F1 10 Tf 100000000 680 Td (Far away.) Tj ET"),
    ("99999999 pt font", b"BT /F1 10 Tf 72 700 Td (Small text first.) Tj ET "
                         b"BT /F1 99999999 Tf 72 400 Td (Big) Tj ET"),
    ("80,000 scattered glyphs", scattered(80000)),
    ("160,000 scattered glyphs", scattered(160000)),
]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.split("\n\n")[1])
    cli = os.path.join(os.path.realpath(sys.argv[1]), "bin", "folvara-cli")
    if not os.path.exists(cli):
        sys.exit(f"no {cli}: build folvara-cli first")
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, HOME=os.path.join(work, "home"))
        print(f"{'page':28} {'seconds':>8} {'peak KB':>9}")
        for index, (name, content) in enumerate(PAGES):
            pdf = os.path.join(work, f"page-{index}.pdf")
            write_pdf(pdf, content)
            timing = os.path.join(work, "time")
            subprocess.run(["/usr/bin/time", "-f", "%e %M", "-o", timing, cli, "--oebps-only", "-q", "-o",
                            os.path.join(work, f"out-{index}"), pdf], env=env, capture_output=True, timeout=900)
            with open(timing) as f:
                seconds, peak = f.read().split()[-2:]
            print(f"{name:28} {float(seconds):8.2f} {int(peak):9}")


if __name__ == "__main__":
    main()
