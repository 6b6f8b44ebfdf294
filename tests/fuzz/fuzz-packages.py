#!/usr/bin/env python3
# SPDX-License-Identifier: AGPL-3.0-or-later
"""Mutated OEBPS packages through mobibuild, each under a time and memory limit.

    tests/fuzz/fuzz-packages.py [--mobibuild PATH] [--cases N] [--seed S]
                                [--seconds T] [--memory-mb M] [--failures DIR]

Every case starts from one small package (XHTML pages with links, targets,
styles and pictures, a style sheet, an NCX and an OPF) and applies a few
mutations: bytes of the XML flipped or cut, tags nested deep or left open,
CSS junk, broken pictures, hostile links and names, entity declarations,
and files that are links, FIFOs, folders or missing. The builder must end
within the time limit with status 0, 1 or 2, say every problem on one
"Error:" or "Warning:" line, leave a book exactly when it succeeded, and let
no sanitizer speak. A case that breaks a rule is kept in the failures folder
with the reason. The summary gives cases, failures by kind, the slowest case
and the largest peak memory.

A sanitizer build is found by its own reports; its memory is capped through
ASan's hard_rss_limit_mb (an address-space limit would stop ASan itself),
other builds through RLIMIT_AS.
"""
import argparse
import os
import random
import resource
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time
import zlib

XHTML_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
              '<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.1//EN" "http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd">\n'
              '<html xmlns="http://www.w3.org/1999/xhtml"><head><title>t</title>'
              '<link rel="stylesheet" type="text/css" href="styles.css"/></head>\n<body>\n')
XHTML_TAIL = '\n</body></html>\n'


def png(width, height, rgb=(200, 30, 30)):
    raw = b''.join(b'\0' + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def base_package():
    """File name -> bytes, and the manifest as (id, href, media type)."""
    pages = {
        'page-1.html': '<h1 id="top">Title &amp; more</h1><p class="s0">Grüße \U0001F642 &nbsp; '
                       '<a href="page-2.html#p2">next</a> <span style="color:rgb(10,20,30)">c</span></p>'
                       '<div><img src="image-1.png" alt="a"/></div><p id="mid">middle<br/>line</p>',
        'page-2.html': '<p id="p2"><a href="page-1.html#mid">back</a> <a href="http://example.org/?a=1&amp;b=2">'
                       'out</a></p><table><tr><td>cell</td></tr></table><ul><li>one</li></ul>'
                       '<pre>  pre\n text</pre><img src="image-2.png" alt="b"/>',
    }
    files = {name: (XHTML_HEAD + body + XHTML_TAIL).encode() for name, body in pages.items()}
    files['styles.css'] = (b'body { font-size: 12pt } h1 { font-size: 20pt; color: #336699 }\n'
                           b'p.s0 { text-indent: 1.5em; margin-top: 6pt } .x { background: url(image-1.png) }\n')
    files['image-1.png'] = png(16, 12)
    files['image-2.png'] = png(3, 40, (0, 0, 0))
    files['toc.ncx'] = ('<?xml version="1.0" encoding="UTF-8"?>\n'
                        '<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1"><head/>'
                        '<docTitle><text>T</text></docTitle><navMap>'
                        '<navPoint id="n1" playOrder="1"><navLabel><text>One</text></navLabel>'
                        '<content src="page-1.html#top"/><navPoint id="n2" playOrder="2"><navLabel><text>Mid'
                        '</text></navLabel><content src="page-1.html#mid"/></navPoint></navPoint>'
                        '<navPoint id="n3" playOrder="3"><navLabel><text>Two</text></navLabel>'
                        '<content src="page-2.html"/></navPoint></navMap></ncx>\n').encode()
    manifest = [('p1', 'page-1.html', 'application/xhtml+xml'), ('p2', 'page-2.html', 'application/xhtml+xml'),
                ('css', 'styles.css', 'text/css'), ('i1', 'image-1.png', 'image/png'),
                ('i2', 'image-2.png', 'image/png'), ('ncx', 'toc.ncx', 'application/x-dtbncx+xml')]
    return files, manifest


def opf(manifest, spine, cover=None, guide_href='page-1.html#top'):
    items = ''.join(f'<item id="{i}" href="{h}" media-type="{m}"/>' for i, h, m in manifest)
    refs = ''.join(f'<itemref idref="{s}"/>' for s in spine)
    meta = f'<meta name="cover" content="{cover}"/>' if cover else ''
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<package xmlns="http://www.idpf.org/2007/opf" version="2.0" '
            'unique-identifier="id"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Fuzz</dc:title>'
            f'<dc:identifier id="id">x</dc:identifier><dc:language>en</dc:language>{meta}</metadata>'
            f'<manifest>{items}</manifest><spine toc="ncx">{refs}</spine>'
            f'<guide><reference type="text" title="Start" href="{guide_href}"/></guide></package>\n').encode()


# Mutations. Each takes the random source and the case (files, manifest,
# spine, extras) and changes it in place.

def flip_bytes(r, case):
    name = r.choice(sorted(case['files']))
    data = bytearray(case['files'][name])
    for _ in range(r.randint(1, 12)):
        if data:
            data[r.randrange(len(data))] = r.randrange(256)
    case['files'][name] = bytes(data)


def truncate(r, case):
    name = r.choice(sorted(case['files']))
    data = case['files'][name]
    case['files'][name] = data[:r.randrange(len(data) + 1)]


def xml_structure(r, case):
    name = r.choice([n for n in case['files'] if n.endswith('.html')] or ['page-1.html'])
    text = case['files'].get(name, b'').decode('utf-8', 'replace')
    pieces = [
        '<div>' * r.choice([50, 500, 3000]) + 'deep' + '</div>' * r.choice([0, 50, 500, 3000]),
        '<p>' + '<a id="a%d"></a>' * 1 % 0 + ''.join(f'<a id="e{i}"></a>' for i in range(r.choice([10, 5000, 60000]))) + 'x</p>',
        '<p>open <b>bold <i>both</p>', '</body>', '<![CDATA[ <p> ]]>', '<!-- -- -->', '<?pi x?>',
        '<svg xmlns="http://www.w3.org/2000/svg"><text>s</text></svg>', '<x:y xmlns:x="urn:x">ns</x:y>',
        '<p style="' + 'color:red;' * 2000 + '">style</p>', '<p class="' + ' c' * 5000 + '">classes</p>',
        '<table><tr><td colspan="99999999999">x</td></tr></table>', '<ol start="-5"><li value="x">i</li></ol>',
        '<p>' + 'word ' * 20000 + '</p>', '<p>\u00ad\u200b\ufeff\U0010FFFF</p>', '&#0;', '&#xD800;', '&#x110000;',
    ]
    at = text.find('<body>')
    at = at + 6 if at >= 0 and r.random() < 0.8 else r.randrange(len(text) + 1)
    case['files'][name] = (text[:at] + r.choice(pieces) + text[at:]).encode('utf-8', 'surrogatepass')


def css_junk(r, case):
    junk = ['p { color: ', '}}}}', '{{{{', '/* open comment', '"open string', 'p{font-size:1e999pt}',
            'p{font-size:-3pt; margin: 1 2 3 4 5}', 'p{color:rgb(1,2)} q{color:rgb(999%,-1,a)}',
            '@media print { p { color: red } ', '@import "../../etc/passwd";', 'p{background:url(../outside.png)}',
            'p{background:url(file:///etc/passwd)}', '.a.b.c.d.e.f{text-indent:3in}', '* { display: none }',
            'p{white-space:pre}', 'p{margin-top:' + '9' * 400 + 'pt}', '\x00\xff', 'p{width:1px' * 3000]
    extra = ''.join(r.choice(junk) for _ in range(r.randint(1, 6)))
    if r.random() < 0.5:
        case['files']['styles.css'] = case['files'].get('styles.css', b'') + extra.encode('utf-8', 'replace')
    else:
        name = r.choice([n for n in case['files'] if n.endswith('.html')] or ['page-1.html'])
        text = case['files'].get(name, b'').decode('utf-8', 'replace')
        case['files'][name] = text.replace('</head>', '<style>' + extra.replace('<', ' ') + '</style></head>', 1).encode()


def pictures(r, case):
    name = r.choice(['image-1.png', 'image-2.png'])
    choice = r.randrange(6)
    if choice == 0:
        case['files'][name] = b'\x89PNG\r\n\x1a\n' + bytes(r.randrange(256) for _ in range(r.randint(0, 200)))
    elif choice == 1:  # a header that promises a huge picture
        data = bytearray(png(4, 4))
        data[16:24] = struct.pack('>II', r.choice([1, 65535, 100000, 2**31 - 1]), r.choice([1, 65535, 100000]))
        case['files'][name] = bytes(data)
    elif choice == 2:
        case['files'][name] = b'\xff\xd8\xff\xe0' + os.urandom(r.randint(0, 300))  # broken JPEG
    elif choice == 3:
        case['files'][name] = b'GIF89a' + os.urandom(r.randint(0, 100))
    elif choice == 4:
        case['manifest'] = [(i, h, 'image/svg+xml' if h == name else m) for i, h, m in case['manifest']]
    else:
        case['cover'] = r.choice(['i1', 'i2', 'p1', 'missing', ''])


def links(r, case):
    hrefs = ['../outside.html', '/etc/passwd', 'file:///etc/passwd', '%2e%2e/%2e%2e/etc/passwd', 'page-1.html#',
             '#', '', 'page-9.html#x', 'javascript:alert(1)', 'page-2.html#p2#again', 'PAGE-1.HTML',
             'page-1.html?q=1#top', 'http://[::1', 'page-%ZZ.html', 'page-1.html#' + 'x' * 5000, '\t page-2.html ']
    name = r.choice([n for n in case['files'] if n.endswith('.html')] or ['page-1.html'])
    text = case['files'].get(name, b'').decode('utf-8', 'replace')
    href = r.choice(hrefs).replace('"', '')
    kind = r.randrange(4)
    if kind == 0:
        text = text.replace('href="page-2.html#p2"', f'href="{href}"').replace('href="page-1.html#mid"', f'href="{href}"')
    elif kind == 1:
        text = text.replace('src="image-1.png"', f'src="{href}"')
    elif kind == 2:
        text = text.replace('href="styles.css"', f'href="{href}"')
    else:
        case['guide'] = href
        case['files']['toc.ncx'] = case['files']['toc.ncx'].replace(b'page-1.html#mid', href.encode())
    case['files'][name] = text.encode()


def entities(r, case):
    name = r.choice([n for n in case['files'] if n.endswith('.html') or n.endswith('.ncx')] or ['page-1.html'])
    text = case['files'].get(name, b'').decode('utf-8', 'replace')
    choice = r.randrange(4)
    if choice == 0:  # one big entity, named in many attributes
        decl = '<!DOCTYPE html [<!ENTITY big "' + 'x' * r.choice([10, 100000]) + '">]>'
        uses = ''.join('<span class="&big;" title="&big;">e</span>' for _ in range(r.choice([1, 1000, 20000])))
        text = text.replace('<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.1//EN" '
                            '"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd">', decl).replace('<body>', '<body>' + uses, 1)
    elif choice == 1:  # nested entities
        decl = '<!DOCTYPE html [<!ENTITY a "aaaaaaaaaa">' + ''.join(
            f'<!ENTITY {chr(98 + i)} "' + f'&{chr(97 + i)};' * 10 + '">' for i in range(8)) + ']>'
        text = decl + text.split('\n', 2)[-1].replace('<body>', '<body><p title="&i;">&i;</p>', 1)
    elif choice == 2:  # external entities
        decl = '<!DOCTYPE html [<!ENTITY ext SYSTEM "file:///etc/passwd"><!ENTITY % p SYSTEM "http://127.0.0.1/x">]>'
        text = decl + text.split('\n', 2)[-1].replace('<body>', '<body><p>&ext;</p>', 1)
    else:  # undefined and HTML entities
        text = text.replace('<body>', '<body><p title="&nosuch;">&eacute;&hellip;&nosuch;&#9999999;&amp</p>', 1)
    case['files'][name] = text.encode()


def names(r, case):
    new = r.choice(['päge ü.html', 'a b/c d.html', 'x' * 250 + '.html', 'dir/../page-3.html', 'CON.html',
                    '.hidden.html', 'page-1.html', 'sub/page-3.html', '%41.html'])
    body = XHTML_HEAD + '<p>new</p>' + XHTML_TAIL
    case['files'][new.replace('%41', 'A')] = body.encode()
    ident = r.choice(['p3', 'p1', '', 'p 3', 'p3"'])
    case['manifest'].append((ident.replace('"', ''), new, 'application/xhtml+xml'))
    case['spine'].append(ident.replace('"', ''))
    if r.random() < 0.3:
        case['spine'].append('nosuch')


def file_kinds(r, case):
    name = r.choice(sorted(case['files']))
    case['kinds'][name] = r.choice(['outside-link', 'inside-link', 'dangling-link', 'loop-link', 'fifo',
                                    'folder', 'missing', 'unreadable'])


MUTATIONS = [flip_bytes, truncate, xml_structure, css_junk, pictures, links, entities, names, file_kinds]


def write_case(folder, case):
    os.makedirs(folder)
    for name, data in case['files'].items():
        path = os.path.join(folder, name)
        try:
            os.makedirs(os.path.dirname(path), exist_ok=True)
        except OSError:
            continue  # a name the file system refuses: the manifest names a missing file
        kind = case['kinds'].get(name)
        if kind == 'missing':
            continue
        if kind == 'outside-link':
            os.symlink('/etc/passwd', path)
        elif kind == 'inside-link':
            with open(path + '.real', 'wb') as f:
                f.write(data)
            os.symlink(os.path.basename(path) + '.real', path)
        elif kind == 'dangling-link':
            os.symlink('nowhere-at-all', path)
        elif kind == 'loop-link':
            os.symlink(os.path.basename(path), path)
        elif kind == 'fifo':
            os.mkfifo(path)
        elif kind == 'folder':
            os.makedirs(path, exist_ok=True)
        else:
            with open(path, 'wb') as f:
                f.write(data)
            if kind == 'unreadable':
                os.chmod(path, 0)
    with open(os.path.join(folder, 'content.opf'), 'wb') as f:
        f.write(opf(case['manifest'], case['spine'], case.get('cover'), case.get('guide', 'page-1.html#top')))


def run_case(tool, folder, seconds, memory_mb, sanitized):
    env = dict(os.environ)
    limits = None
    if sanitized:
        env['ASAN_OPTIONS'] = f'hard_rss_limit_mb={memory_mb}:detect_leaks=1:abort_on_error=0'
        env['UBSAN_OPTIONS'] = 'print_stacktrace=1'
    else:
        def limits():
            resource.setrlimit(resource.RLIMIT_AS, (memory_mb << 20, memory_mb << 20))
    start = time.monotonic()
    process = subprocess.Popen([tool, 'content.opf', '-c1', '-o', 'tmp.mobi'], cwd=folder, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=limits,
                               start_new_session=True)
    timed_out = False
    try:
        _, stderr = process.communicate(timeout=seconds)
    except subprocess.TimeoutExpired:
        timed_out = True
        os.killpg(process.pid, signal.SIGKILL)
        _, stderr = process.communicate()
    elapsed = time.monotonic() - start
    return process.returncode, stderr.decode('utf-8', 'replace'), elapsed, timed_out


def judge(status, stderr, timed_out, folder):
    if timed_out:
        return 'timeout'
    if 'Sanitizer' in stderr or 'runtime error:' in stderr:
        return 'sanitizer'
    if status < 0 or status not in (0, 1, 2):
        return 'crash'
    stray = [line for line in stderr.splitlines() if not line.startswith(('Error: ', 'Warning: '))]
    if stray:
        return 'stray-output'
    book = os.path.exists(os.path.join(folder, 'tmp.mobi'))
    if book != (status in (0, 1)):
        return 'book-mismatch'
    if status == 2 and 'Error: ' not in stderr:
        return 'silent-failure'
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--mobibuild', default='build/bin/mobibuild')
    parser.add_argument('--cases', type=int, default=200)
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--seconds', type=float, default=10.0)
    parser.add_argument('--memory-mb', type=int, default=1024)
    parser.add_argument('--failures', default='fuzz-failures')
    parser.add_argument('--sanitized', action='store_true',
                        help='the tool is a sanitizer build (found automatically when it links libasan)')
    args = parser.parse_args()
    tool = os.path.realpath(args.mobibuild)
    sanitized = args.sanitized or b'__asan_init' in open(tool, 'rb').read()
    r = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix='fuzz-packages-')
    counts, slowest, peak_kb = {}, (0.0, -1), 0
    try:
        for number in range(args.cases):
            files, manifest = base_package()
            case = {'files': files, 'manifest': manifest, 'spine': ['p1', 'p2'], 'kinds': {}}
            for mutation in r.choices(MUTATIONS, k=r.randint(1, 3)):
                mutation(r, case)
            folder = os.path.join(work, f'case-{number}')
            write_case(folder, case)
            before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
            status, stderr, elapsed, timed_out = run_case(tool, folder, args.seconds, args.memory_mb, sanitized)
            # ru_maxrss of the children is the largest of any child so far.
            peak_kb = max(peak_kb, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, before)
            if elapsed > slowest[0]:
                slowest = (elapsed, number)
            verdict = judge(status, stderr, timed_out, folder)
            if verdict:
                counts[verdict] = counts.get(verdict, 0) + 1
                kept = os.path.join(args.failures, f'seed{args.seed}-case{number}-{verdict}')
                for path, _, names in os.walk(folder):
                    for name in names:
                        full = os.path.join(path, name)
                        if stat.S_ISFIFO(os.lstat(full).st_mode):
                            os.unlink(full)  # copytree would block on it
                        elif not os.path.islink(full):
                            os.chmod(full, 0o644)
                shutil.rmtree(kept, ignore_errors=True)
                shutil.copytree(folder, kept, symlinks=True)
                with open(os.path.join(kept, 'REASON'), 'w') as f:
                    f.write(f'{verdict}: status {status}, {elapsed:.2f} s\n{stderr}')
            for path, dirs, names in os.walk(folder):
                for name in names + dirs:
                    full = os.path.join(path, name)
                    if not os.path.islink(full):
                        os.chmod(full, 0o755)
            shutil.rmtree(folder, ignore_errors=True)
            if (number + 1) % 100 == 0:
                print(f'{number + 1} cases, {sum(counts.values())} failing', file=sys.stderr, flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f'cases: {args.cases} (seed {args.seed}, {"sanitizer build" if sanitized else "plain build"}, '
          f'limits {args.seconds:g} s and {args.memory_mb} MB)')
    for kind in ('crash', 'sanitizer', 'timeout', 'stray-output', 'book-mismatch', 'silent-failure'):
        print(f'{kind:15} {counts.get(kind, 0)}')
    print(f'slowest case:   {slowest[0]:.2f} s (case {slowest[1]})')
    print(f'peak memory:    {peak_kb / 1024:.0f} MB (largest of any case)')
    return 1 if counts else 0


if __name__ == '__main__':
    sys.exit(main())
