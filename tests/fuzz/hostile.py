# SPDX-License-Identifier: AGPL-3.0-or-later
"""Documents built to hurt: structures that byte flips rarely make.

Each generator takes a random.Random and returns (extension, bytes): deep and
wide outlines, floods of links and of glyphs, coordinates and sizes at the
extremes, nested XPS parts, archive entries with hostile names and declared
sizes. fuzz-pdfs.py runs them with --hostile, under the same limits as its
mutated documents.
"""

import io
import random
import struct
import warnings
import zipfile
import zlib

EXTREMES = ["0", "-1", "1e-30", "1e30", "100000000", "-100000000", "99999999", "3.4e38", "2147483647"]


def pdf(objects: list[str], streams: dict[int, bytes] | None = None) -> bytes:
    """A PDF of the given objects (1-based; object 1 is the catalog)."""
    streams = streams or {}
    out = bytearray(b"%PDF-1.7\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += f"{number} 0 obj\n".encode()
        if number in streams:
            data = streams[number]
            out += f"<< /Length {len(data)} >>\nstream\n".encode() + data + b"\nendstream"
        else:
            out += body.encode()
        out += b"\nendobj\n"
    table = len(out)
    out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
    for offset in offsets:
        out += f"{offset:010d} 00000 n \n".encode()
    out += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{table}\n%%EOF\n".encode()
    return bytes(out)


def one_page(content: bytes, extra_page: str = "", more: list[str] | None = None,
             catalog: str = "") -> bytes:
    """Catalog 1, pages 2, page 3, content 4, font 5, then more objects."""
    objects = [f"<< /Type /Catalog /Pages 2 0 R {catalog} >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
               f"/Resources << /Font << /F1 5 0 R >> >> {extra_page} >>",
               "", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"] + (more or [])
    return pdf(objects, {4: content})


def deep_outline(rng: random.Random) -> tuple[str, bytes]:
    depth = rng.choice([9, 64, 255, 1000, 10000])
    first = 6
    more = []
    for level in range(depth):
        number = first + level
        parent = 6 + depth if level == 0 else number - 1
        child = f"/First {number + 1} 0 R /Last {number + 1} 0 R /Count 1" if level + 1 < depth else ""
        more.append(f"<< /Title (Level {level}) /Parent {parent} 0 R /Dest [3 0 R /Fit] {child} >>")
    more.append(f"<< /Type /Outlines /First {first} 0 R /Last {first} 0 R /Count {depth} >>")
    return ".pdf", one_page(b"BT /F1 12 Tf 72 700 Td (Deep) Tj ET", more=more,
                            catalog=f"/Outlines {6 + depth} 0 R")


def wide_outline(rng: random.Random) -> tuple[str, bytes]:
    width = rng.choice([1000, 20000, 60000])
    more = []
    for index in range(width):
        number = 6 + index
        links = (f"/Prev {number - 1} 0 R " if index else "") + (f"/Next {number + 1} 0 R" if index + 1 < width else "")
        more.append(f"<< /Title (Entry {index}) /Parent {6 + width} 0 R /Dest [3 0 R /XYZ 0 {index % 792} 0] {links} >>")
    more.append(f"<< /Type /Outlines /First 6 0 R /Last {5 + width} 0 R /Count {width} >>")
    return ".pdf", one_page(b"BT /F1 12 Tf 72 700 Td (Wide) Tj ET", more=more, catalog=f"/Outlines {6 + width} 0 R")


def link_flood(rng: random.Random) -> tuple[str, bytes]:
    count = rng.choice([1000, 20000, 100000])
    text = b"BT /F1 4 Tf " + b" ".join(f"1 0 0 1 {rng.uniform(0, 600):.1f} {rng.uniform(0, 780):.1f} Tm (link) Tj"
                                       .encode() for _ in range(min(count, 5000))) + b" ET"
    annotations = " ".join(
        f"<< /Type /Annot /Subtype /Link /Rect [{x:.1f} {y:.1f} {x + rng.uniform(1, 50):.1f} {y + rng.uniform(1, 20):.1f}] "
        f"/A << /S /URI /URI (https://example.com/{i}) >> >>"
        for i, (x, y) in enumerate((rng.uniform(0, 600), rng.uniform(0, 780)) for _ in range(count)))
    return ".pdf", one_page(text, extra_page=f"/Annots [{annotations}]")


def glyph_flood(rng: random.Random) -> tuple[str, bytes]:
    count = rng.choice([10000, 80000, 160000])
    parts = [b"BT /F1 6 Tf"]
    for _ in range(count):
        parts.append(f"1 0 0 1 {rng.uniform(0, 612):.2f} {rng.uniform(0, 792):.2f} Tm ({chr(rng.randrange(65, 91))}) Tj"
                     .encode())
    parts.append(b"ET")
    return ".pdf", one_page(b"\n".join(parts))


def extreme_coordinates(rng: random.Random) -> tuple[str, bytes]:
    lines = [b"BT /F1 12 Tf 72 700 Td (An ordinary line of text on the page.) Tj ET"]
    for _ in range(rng.randint(1, 6)):
        size, x, y, spacing = (rng.choice(EXTREMES) for _ in range(4))
        lines.append(f"BT /F1 {size} Tf {spacing} Tc 1 0 0 1 {x} {y} Tm (Far away words) Tj ET".encode())
    return ".pdf", one_page(b"\n".join(lines))


def nested_xps(rng: random.Random) -> tuple[str, bytes]:
    depth = rng.choice([1000, 100000, 400000])
    core = ('<?xml version="1.0"?><cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/'
            'metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/">' + "<a>" * depth +
            "</a>" * depth + "<dc:title>t</dc:title>" + " " * rng.choice([0, 2 << 20]) + "</cp:coreProperties>")
    page = ('<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056">'
            '<Path Data="M 10,10 L 100,100" Stroke="#000000"/></FixedPage>')
    files = {
        "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
                               'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-'
                               'package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>'
                               '<Default Extension="fdseq" ContentType="application/vnd.ms-package.xps-'
                               'fixeddocumentsequence+xml"/><Default Extension="fdoc" ContentType="application/'
                               'vnd.ms-package.xps-fixeddocument+xml"/><Default Extension="fpage" ContentType='
                               '"application/vnd.ms-package.xps-fixedpage+xml"/></Types>',
        "_rels/.rels": '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                       'relationships"><Relationship Id="R1" Type="http://schemas.microsoft.com/xps/2005/06/'
                       'fixedrepresentation" Target="/FixedDocSeq.fdseq"/><Relationship Id="R2" Type="http://'
                       'schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" '
                       'Target="/docProps/core.xml"/></Relationships>',
        "FixedDocSeq.fdseq": '<FixedDocumentSequence xmlns="http://schemas.microsoft.com/xps/2005/06">'
                             '<DocumentReference Source="/Doc.fdoc"/></FixedDocumentSequence>',
        "Doc.fdoc": '<FixedDocument xmlns="http://schemas.microsoft.com/xps/2005/06">'
                    '<PageContent Source="/Page1.fpage"/></FixedDocument>',
        "Page1.fpage": page,
        "docProps/core.xml": core,
    }
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in files.items():
            archive.writestr(name, text)
    return ".xps", buffer.getvalue()


def png(width: int, height: int) -> bytes:
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = b"\0" + b"\x80" * 4 * min(width, 64)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(row)) + chunk(b"IEND", b""))


def hostile_archive(rng: random.Random) -> tuple[str, bytes]:
    names = ["../../escape.png", "/absolute.png", "a" * 300 + ".png", "dir/../../up.png", "nul\u0000.png",
             "ok-1.png", "ok-2.png", "\u202eevil.png", "CON.png"]
    sizes = [(20000, 20000), (65535, 65535), (1, 1), (100000, 1), (1, 100000), (64, 48)]
    buffer = io.BytesIO()
    # A name twice is one of the hostile entries, not a mistake to warn of.
    with warnings.catch_warnings(), zipfile.ZipFile(buffer, "w") as archive:
        warnings.simplefilter("ignore", UserWarning)
        for _ in range(rng.randint(1, 6)):
            name = rng.choice(names).replace("\u0000", "_")
            archive.writestr(zipfile.ZipInfo(name), png(*rng.choice(sizes)))
    return ".cbz", buffer.getvalue()


GENERATORS = [deep_outline, wide_outline, link_flood, glyph_flood, extreme_coordinates, nested_xps, hostile_archive]
