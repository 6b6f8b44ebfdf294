# SPDX-License-Identifier: AGPL-3.0-or-later
"""The figures of bench/kindle.sh (see there); run through it."""
import glob
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zipfile
import zlib

cli, work, max_docs = sys.argv[1], sys.argv[2], int(sys.argv[3])
source_dir = os.path.join(work, "src")
os.makedirs(source_dir)
LINKS_JS = os.path.join(work, "links.js")
with open(LINKS_JS, "w") as f:
    f.write("var doc = new Document(scriptArgs[0]); var n = 0;\n"
            "for (var i = 0; i < doc.countPages(); ++i) n += doc.loadPage(i).getLinks().length;\n"
            "print(n);\n")


XMP_JS = ("var xmp = '<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
          "<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title><rdf:Alt><rdf:li "
          "xml:lang=\"x-default\">Tools in Pictures</rdf:li></rdf:Alt></dc:title><dc:creator><rdf:Seq>"
          "<rdf:li>Xmp Author</rdf:li></rdf:Seq></dc:creator></rdf:Description></rdf:RDF></x:xmpmeta>';\n"
          "var stream = doc.addStream(xmp, {Type: doc.newName('Metadata'), Subtype: doc.newName('XML')});\n"
          "doc.getTrailer().Root.Metadata = stream;")

# A page of text in one font: each line written by glyph numbers, so any
# script the font has will do; the font a file or one of MuPDF's own (CJK).
TEXT_JS = """var doc = new PDFDocument(), font = new Font(scriptArgs[1]);
function glyphs(line) {
  var hex = '';
  for (var i = 0; i < line.length; ++i)
    hex += ('0000' + font.encodeCharacter(line.charCodeAt(i)).toString(16)).slice(-4);
  return '<' + hex + '> Tj T*\\n';
}
var content = 'BT /F0 12 Tf 14 TL 72 720 Td\\n' + scriptArgs.slice(2).map(glyphs).join('') + 'ET\\n';
var resources = doc.addObject({Font: {F0: doc.addFont(font)}});
doc.insertPage(-1, doc.addPage([0, 0, 612, 792], 0, resources, content));
doc.save(scriptArgs[0]);
"""
SERIF = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"
# Books without /Lang whose language only their text tells.
LANGUAGE_PAGES = {
    "chinese.pdf": ("zh-Hans", ["这是一本关于中文排版的书。", "我们在这里写几行文字，看看语言是否正确。",
                                "TeX \\section \\begin{document} \\usepackage{ctex} 命令也可以出现在书中。"]),
    "japanese.pdf": ("ja", ["これは日本語の組版についての本です。", "ここに数行の文章を書いて、言語が正しいかを確かめます。"]),
    "russian.pdf": (SERIF, ["Это книга о русском языке и письме.", "Мы пишем здесь несколько строк текста."]),
    "greek.pdf": (SERIF, ["Αυτό είναι ένα βιβλίο για την ελληνική γλώσσα.", "Γράφουμε εδώ μερικές γραμμές κειμένου."]),
    "german.pdf": (SERIF, ["Dies ist ein Buch über die deutsche Sprache und die Schrift.",
                           "Wir schreiben hier einige Zeilen Text, um zu sehen, ob die Sprache richtig ist.",
                           "Und das ist nicht mehr als ein kleiner Versuch mit einer Seite."]),
}


def run(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def png(path, width, height, pixel):
    """A grey PNG whose pixel(x, y) gives the level."""
    rows = b"".join(b"\0" + bytes(pixel(x, y) for x in range(width)) for y in range(height))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def generated_documents():
    docs = []
    # A comic: landscape scans of 1992x1482.
    pages = []
    for n in range(3):
        path = os.path.join(work, f"comic-{n}.png")
        png(path, 1992, 1482, lambda x, y, n=n: (x // 40 + y // 40 + n) % 2 * 180 + 40)
        pages.append(path)
    comic = os.path.join(source_dir, "comic.cbz")
    with zipfile.ZipFile(comic, "w") as z:
        for n, path in enumerate(pages):
            z.write(path, f"{n + 1:03}.png")
    docs.append(comic)
    # A portrait photo filling a page.
    photo_png = os.path.join(work, "photo.png")
    png(photo_png, 1200, 1600, lambda x, y: (x * 7 + y * 3) % 256)
    page = os.path.join(work, "photo.txt")
    with open(page, "w") as f:
        f.write("%%MediaBox 0 0 600 800\n%%Image Im0 " + photo_png + "\nq 600 0 0 800 0 0 cm /Im0 Do Q\n")
    docs.append(os.path.join(source_dir, "photo.pdf"))
    run("mutool", "create", "-o", docs[-1], page, check=True)
    # Text in light colours: #bdbdbd, #00ff00, #ffffff, and dark red.
    page = os.path.join(work, "light.txt")
    with open(page, "w") as f:
        f.write("%%MediaBox 0 0 612 792\n%%Font Helv Helvetica\nBT /Helv 14 Tf 72 700 Td\n")
        for colour in ("0.741 0.741 0.741", "0 1 0", "1 1 1", "0.55 0 0"):
            f.write(f"{colour} rg (Text in {colour}) Tj 0 -30 Td\n")
        f.write("ET\n")
    docs.append(os.path.join(source_dir, "light.pdf"))
    run("mutool", "create", "-o", docs[-1], page, check=True)
    # A screenshot of 1010x576 with one-pixel lines, printed at half its size.
    shot_png = os.path.join(work, "shot.png")
    png(shot_png, 1010, 576, lambda x, y: 0 if x % 2 else 255)
    page = os.path.join(work, "shot.txt")
    with open(page, "w") as f:
        f.write("%%MediaBox 0 0 612 792\n%%Font Helv Helvetica\n%%Image Im0 " + shot_png + "\n"
                "BT /Helv 24 Tf 72 720 Td (Screenshots of the Tool) Tj ET\n"
                "BT /Helv 10 Tf 72 690 Td (The window as it opens, at half its size.) Tj ET\n"
                "q 505 0 0 288 53 380 cm /Im0 Do Q\n")
    shot = os.path.join(source_dir, "shot.pdf")
    docs.append(shot)
    run("mutool", "create", "-o", shot, page, check=True)
    # A book that names a right-to-left language, and one whose author is in
    # its XMP metadata alone.
    for name, script in (("persian.pdf", "doc.getTrailer().Root.Lang = doc.newString('fa-IR');"),
                         ("xmp-only.pdf", XMP_JS)):
        path = os.path.join(source_dir, name)
        shutil.copy(shot, path)
        edit = os.path.join(work, "edit.js")
        with open(edit, "w") as f:
            f.write("var doc = new PDFDocument(scriptArgs[0]);\n" + script + "\ndoc.save(scriptArgs[0]);\n")
        run("mutool", "run", edit, path, check=True)
        docs.append(path)
    text_js = os.path.join(work, "text.js")
    with open(text_js, "w") as f:
        f.write(TEXT_JS)
    for name, (font, lines) in LANGUAGE_PAGES.items():
        docs.append(os.path.join(source_dir, name))
        run("mutool", "run", text_js, docs[-1], font, *lines, check=True)
    return docs


def debian_documents():
    found = sorted(glob.glob("/usr/share/doc/**/*.pdf", recursive=True) +
                   glob.glob("/usr/share/doc/**/*.pdf.gz", recursive=True))
    docs, seen = [], set()
    for path in found:
        name = os.path.basename(path).removesuffix(".gz")
        if name in seen:
            continue
        seen.add(name)
        target = os.path.join(source_dir, name)
        if path.endswith(".gz"):
            with gzip.open(path) as src, open(target, "wb") as dst:
                shutil.copyfileobj(src, dst)
        else:
            shutil.copy(path, target)
        docs.append(target)
        if len(docs) == max_docs:
            break
    return docs


def picture_size(data):
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        return struct.unpack(">II", data[16:24])
    i = 2
    while i + 9 < len(data):
        if data[i] != 0xFF:
            return (0, 0)
        marker, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack(">HH", data[i + 5:i + 9])
            return (width, height)
        i += 2 + length
    return (0, 0)


def largest(sizes):
    return max(sizes, key=lambda s: s[0] * s[1], default=(0, 0))


def source_pictures(path):
    if path.endswith(".cbz"):
        with zipfile.ZipFile(path) as z:
            return largest(picture_size(z.read(n)) for n in z.namelist())
    out = run("mutool", "info", "-I", path).stdout
    return largest((int(w), int(h)) for w, h in re.findall(r"\] (\d+)x(\d+) ", out))


def source_links(path):
    if not path.endswith(".pdf"):
        return 0
    out = run("mutool", "run", LINKS_JS, path).stdout.strip()
    return int(out) if out.isdigit() else 0


def epub_figures(book):
    with zipfile.ZipFile(book) as z:
        names = z.namelist()
        opf = z.read("OEBPS/package.opf").decode()
        pages = "".join(z.read(n).decode() for n in names if n.endswith(".xhtml") and not n.endswith("nav.xhtml"))
        pictures = [picture_size(z.read(n)) for n in names
                    if n.endswith((".png", ".jpg")) and "cover" not in n]
        nav = z.read("OEBPS/nav.xhtml").decode()
        ncx = z.read("OEBPS/toc.ncx").decode()
    lang = re.search(r"<dc:language>([^<]*)", opf)
    author = re.search(r"<dc:creator>([^<]*)", opf)
    title = re.search(r"<dc:title>([^<]*)", opf)
    check = run("java", "-jar", "/usr/share/java/epubcheck.jar", book)
    counts = re.search(r"(\d+) fatals / (\d+) errors? / (\d+) warnings?", check.stdout + check.stderr)
    return {
        "cover": 'properties="cover-image"' in opf,
        "language": lang.group(1) if lang else "-",
        "author": author.group(1) if author else "-",
        "links": len(re.findall(r"<a href=", pages)),
        "picture": largest(pictures),
        "check": f"{int(counts.group(1)) + int(counts.group(2))}/{counts.group(3)}" if counts else "?",
        "title": title.group(1) if title else "-",
        "nav": f"{len(re.findall(r'<li>', nav))}/{len(re.findall(r'<navPoint ', ncx))}",
        "dir": "rtl" if 'page-progression-direction="rtl"' in opf else "-",
        "kb": os.path.getsize(book) // 1024,
    }


def mobi_figures(book):
    info = run("mobitool", "-i", book).stdout
    lang = re.search(r"Language \(524\): (.*)", info)
    title = re.search(r"Updated title \(503\): (.*)", info)
    direction = re.search(r"Page progression direction \(527\): (.*)", info)
    author = re.search(r"(?:Author|Creator) \(100\): (.*)", info)
    dump = os.path.join(work, "dump")
    shutil.rmtree(dump, ignore_errors=True)
    os.makedirs(dump)
    run("mobitool", "-c", "-o", dump, book)
    cover = bool(glob.glob(os.path.join(dump, "*_cover.*")))
    run("mobitool", "-e", "-o", dump, book)
    kf8_links, pictures, nav, kf8_kb = 0, [], "-", 0
    for epub in glob.glob(os.path.join(dump, "*.epub")):
        kf8_kb = os.path.getsize(epub) // 1024
        with zipfile.ZipFile(epub) as z:
            ncx = [n for n in z.namelist() if n.endswith(".ncx")]
            if ncx:
                nav = str(len(re.findall(r"<navPoint ", z.read(ncx[0]).decode(errors="replace"))))
            # Only the pictures the pages show: the cover and its copies are not the document's.
            shown = set()
            for n in z.namelist():
                if n.endswith(".html"):
                    page = z.read(n).decode(errors="replace")
                    kf8_links += len(re.findall(r"<a href=", page))
                    folder = os.path.dirname(n)
                    shown.update(os.path.normpath(os.path.join(folder, src))
                                 for src in re.findall(r'<img[^>]*src="([^"]+)"', page))
            pictures = [picture_size(z.read(n)) for n in shown if n in z.namelist()]
    run("mobitool", "-7", "-d", "-o", dump, book)
    mobi6_links = sum(len(re.findall(r"<a filepos=", open(f, errors="replace").read()))
                      for f in glob.glob(os.path.join(dump, "*.rawml")))
    return {
        "cover": cover,
        "language": lang.group(1).strip() if lang else "-",
        "author": author.group(1).strip() if author else "-",
        "links": f"{kf8_links}/{mobi6_links}",
        "picture": largest(pictures),
        "title": title.group(1).strip() if title else "-",
        "nav": nav,
        "dir": direction.group(1).strip() if direction else "-",
        "kb": kf8_kb,
    }


def timed(*args):
    start = time.monotonic()
    result = run(*args)
    return time.monotonic() - start, result


docs = debian_documents() + generated_documents()
size = lambda s: f"{s[0]}x{s[1]}"
print(f"{len(docs)} documents; links: kept in the book / MuPDF's link count (MOBI: KF8/MOBI 6 part); "
      "nav: nav.xhtml / toc.ncx entries (MOBI: the KF8 part's NCX); dir: page progression; "
      "pictures: largest in the book / in the source; KB: the EPUB, the MOBI's KF8 part; "
      "epubcheck: errors/warnings")
header = (f"{'document':<24} {'fmt':<4} {'cover':<5} {'title':<18} {'lang':<6} {'author':<12} {'nav':<7} "
          f"{'dir':<3} {'links':<11} {'picture':<10} {'source':<10} {'KB':>6} {'check':<6} {'time s':>7}")
print(header)
print("-" * len(header))
totals = {"epub": 0.0, "mobi": 0.0}
for doc in docs:
    name = os.path.basename(doc)
    links, source = source_links(doc), source_pictures(doc)
    for fmt in ("mobi", "epub"):
        out = os.path.join(work, "out-" + fmt)
        seconds, result = timed(cli, "-q", "--format", fmt, "-o", out, doc)
        totals[fmt] += seconds
        produced = result.stdout.strip().splitlines()
        if result.returncode != 0 or not produced:
            print(f"{name[:24]:<24} {fmt:<4} failed: {result.stderr.strip()[:80]}")
            continue
        book = produced[-1]
        f = epub_figures(book) if fmt == "epub" else mobi_figures(book)
        print(f"{name[:24]:<24} {fmt:<4} {'yes' if f['cover'] else 'no':<5} {f['title'][:18]:<18} "
              f"{f['language']:<6} {f['author'][:12]:<12} {f['nav']:<7} {f['dir']:<3} "
              f"{str(f['links']) + '/' + str(links):<11} {size(f['picture']):<10} {size(source):<10} "
              f"{f['kb']:>6} {f.get('check', ''):<6} {seconds:>7.2f}")
        os.remove(book)
print(f"total time: EPUB path {totals['epub']:.2f} s, MOBI path {totals['mobi']:.2f} s")
