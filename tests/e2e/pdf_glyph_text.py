# The text of a PDF as the CUPS text filter of cups-filters 1.x writes it:
# each line one text object drawn with a hex string of glyph numbers in an
# embedded TrueType font (CIDFontType2, Identity-H) that has no ToUnicode map,
# so that pdftotext gives every glyph as the character of its glyph number
# and takes some of those for blanks. This reads the glyph numbers from the
# page contents and turns them into characters through the font's own cmap.
#
#   python3 pdf_glyph_text.py FILE.pdf FONT.ttf
#
# One output line per text object, a form feed after each page; a glyph the
# cmap does not name becomes U+FFFD.
import re
import struct
import sys
import zlib


def cmap_of(path):
    data = open(path, 'rb').read()
    num = struct.unpack('>H', data[4:6])[0]
    tables = {}
    for i in range(num):
        tag, _, off, length = struct.unpack('>4sIII', data[12 + 16 * i:28 + 16 * i])
        tables[tag] = off
    off = tables[b'cmap']
    n = struct.unpack('>H', data[off + 2:off + 4])[0]
    best = None
    for i in range(n):
        pid, eid, sub = struct.unpack('>HHI', data[off + 4 + 8 * i:off + 12 + 8 * i])
        fmt = struct.unpack('>H', data[off + sub:off + sub + 2])[0]
        if pid == 3 and eid in (1, 10) and fmt in (4, 12):
            if best is None or fmt == 12: best = (off + sub, fmt)
    base, fmt = best
    glyphs = {}
    if fmt == 4:
        segx2 = struct.unpack('>H', data[base + 6:base + 8])[0]
        ends = base + 14
        starts = ends + segx2 + 2
        deltas = starts + segx2
        ranges = deltas + segx2
        for s in range(segx2 // 2):
            end, = struct.unpack('>H', data[ends + 2 * s:ends + 2 * s + 2])
            start, = struct.unpack('>H', data[starts + 2 * s:starts + 2 * s + 2])
            delta, = struct.unpack('>h', data[deltas + 2 * s:deltas + 2 * s + 2])
            ro, = struct.unpack('>H', data[ranges + 2 * s:ranges + 2 * s + 2])
            for c in range(start, end + 1):
                if c == 0xFFFF: continue
                if ro == 0: g = (c + delta) & 0xFFFF
                else:
                    at = ranges + 2 * s + ro + 2 * (c - start)
                    g, = struct.unpack('>H', data[at:at + 2])
                    if g: g = (g + delta) & 0xFFFF
                if g: glyphs.setdefault(g, c)
    else:
        count, = struct.unpack('>I', data[base + 12:base + 16])
        for i in range(count):
            start, end, g = struct.unpack('>III', data[base + 16 + 12 * i:base + 28 + 12 * i])
            for c in range(start, end + 1): glyphs.setdefault(g + c - start, c)
    return glyphs

def page_streams(data):
    for m in re.finditer(rb'<<(.*?)>>\s*stream\r?\n', data, re.S):
        start = m.end()
        body = data[start:data.index(b'endstream', start)]
        if b'/FlateDecode' in m.group(1):
            try:
                body = zlib.decompress(body)
            except zlib.error:
                continue
        if b'/Length1' in m.group(1) or b'BT' not in body:
            continue
        yield body


def main():
    glyphs = cmap_of(sys.argv[2])
    data = open(sys.argv[1], 'rb').read()
    out = []
    for page in page_streams(data):
        for text in re.findall(rb'BT(.*?)ET', page, re.S):
            line = ''
            for hexes in re.findall(rb'<([0-9a-fA-F]*)>\s*Tj', text):
                codes = bytes.fromhex(hexes.decode())
                for i in range(0, len(codes) - 1, 2):
                    line += chr(glyphs.get(codes[i] << 8 | codes[i + 1], 0xFFFD))
            out.append(line + '\n')
        out.append('\f')
    sys.stdout.write(''.join(out))


main()
