"""A small text PDF writer: TrueType fonts embedded whole as Identity-H CID fonts with a
ToUnicode map, so every Turkish letter renders and extracts, and a greedy paragraph layout.

mutool's own writers only embed simple (one-byte) fonts, which lack ğ ı İ ş.
"""

import zlib

from fontTools.ttLib import TTFont

FONTS = {
    "serif": "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "serif-bold": "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
    "sans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "sans-bold": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
}

PAGE_W, PAGE_H = 595.0, 842.0


class Font:
    def __init__(self, path):
        self.data = open(path, "rb").read()
        tt = TTFont(path)
        self.cmap = tt.getBestCmap()
        self.units = tt["head"].unitsPerEm
        self.advance = {g: a for g, (a, _) in tt["hmtx"].metrics.items()}
        self.gid = {name: i for i, name in enumerate(tt.getGlyphOrder())}
        head, hhea, os2 = tt["head"], tt["hhea"], tt["OS/2"]
        self.bbox = [round(v * 1000 / self.units) for v in (head.xMin, head.yMin, head.xMax, head.yMax)]
        self.ascent = round(hhea.ascent * 1000 / self.units)
        self.descent = round(hhea.descent * 1000 / self.units)
        self.cap = round(getattr(os2, "sCapHeight", hhea.ascent) * 1000 / self.units)
        self.name = tt["name"].getDebugName(6) or "Font"
        self.used = {}  # gid -> unicode text

    def glyph(self, ch):
        name = self.cmap.get(ord(ch))
        if name is None:
            raise ValueError(f"font {self.name} has no glyph for {ch!r}")
        return self.gid[name], self.advance[name]

    def width(self, text, size):
        return sum(self.glyph(c)[1] for c in text) * size / self.units

    def encode(self, text):
        out = []
        for c in text:
            g, _ = self.glyph(c)
            self.used[g] = c
            out.append(f"{g:04x}")
        return "<" + "".join(out) + ">"


class Writer:
    """Collects pages of positioned words and writes one PDF."""

    def __init__(self):
        self.fonts = {}
        self.pages = []

    def font(self, key):
        if key not in self.fonts:
            self.fonts[key] = Font(FONTS[key])
        return self.fonts[key]

    def new_page(self):
        self.pages.append([])

    def put(self, key, size, x, y, text):
        f = self.font(key)
        self.pages[-1].append(f"BT /{key.replace('-', '')} {size} Tf 1 0 0 1 {x:.2f} {y:.2f} Tm {f.encode(text)} Tj ET")

    def save(self, path):
        objs = []

        def add(body):
            objs.append(body)
            return len(objs)

        def stream(data, extra=""):
            raw = zlib.compress(data)
            return b"<< /Length %d /Filter /FlateDecode %s >>\nstream\n" % (len(raw), extra.encode()) + raw + b"\nendstream"

        font_refs = {}
        for key, f in self.fonts.items():
            ff = add(stream(f.data, f"/Length1 {len(f.data)}"))
            desc = add(
                (
                    f"<< /Type /FontDescriptor /FontName /{f.name} /Flags 32 /FontBBox {f.bbox} "
                    f"/ItalicAngle 0 /Ascent {f.ascent} /Descent {f.descent} /CapHeight {f.cap} "
                    f"/StemV 80 /FontFile2 {ff} 0 R >>"
                ).encode()
            )
            names = {g: n for n, g in f.gid.items()}
            widths = " ".join(f"{g} [{round(f.advance[names[g]] * 1000 / f.units)}]" for g in sorted(f.used))
            cid = add(
                (
                    f"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /{f.name} "
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                    f"/FontDescriptor {desc} 0 R /CIDToGIDMap /Identity /W [{widths}] >>"
                ).encode()
            )
            pairs = "\n".join(f"<{g:04x}> <{''.join(f'{u:04x}' for u in _utf16(c))}>" for g, c in sorted(f.used.items()))
            cmap = (
                "/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def "
                "/CMapName /Adobe-Identity-UCS def /CMapType 2 def "
                "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                f"{len(f.used)} beginbfchar\n{pairs}\nendbfchar\n"
                "endcmap CMapName currentdict /CMap defineresource pop end end"
            )
            tu = add(stream(cmap.encode()))
            font_refs[key] = add(
                (
                    f"<< /Type /Font /Subtype /Type0 /BaseFont /{f.name} /Encoding /Identity-H "
                    f"/DescendantFonts [{cid} 0 R] /ToUnicode {tu} 0 R >>"
                ).encode()
            )
        resources = "<< /Font << " + " ".join(f"/{k.replace('-', '')} {r} 0 R" for k, r in font_refs.items()) + " >> >>"
        pages_id = len(objs) + 2 * len(self.pages) + 1
        kids = []
        for ops in self.pages:
            content = add(stream("\n".join(ops).encode()))
            kids.append(
                add(
                    (
                        f"<< /Type /Page /Parent {pages_id} 0 R /MediaBox [0 0 {PAGE_W:g} {PAGE_H:g}] "
                        f"/Resources {resources} /Contents {content} 0 R >>"
                    ).encode()
                )
            )
        assert add(f"<< /Type /Pages /Kids [{' '.join(f'{k} 0 R' for k in kids)}] /Count {len(kids)} >>".encode()) == pages_id
        root = add(f"<< /Type /Catalog /Pages {pages_id} 0 R >>".encode())
        out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for i, body in enumerate(objs, 1):
            offsets.append(len(out))
            out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
        xref = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
        out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
        out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, root, xref)
        with open(path, "wb") as fh:
            fh.write(out)


def _utf16(c):
    cp = ord(c)
    if cp < 0x10000:
        return [cp]
    cp -= 0x10000
    return [0xD800 + (cp >> 10), 0xDC00 + (cp & 0x3FF)]


# Paragraph styles: font key, size, alignment, space before (pt).
STYLES = {
    "title": ("bold", 14, "center", 6),
    "heading": ("bold", 11, "left", 8),
    "body": ("regular", 11, "justify", 5),
    "line": ("regular", 11, "left", 1),
    "right": ("regular", 11, "right", 3),
}
MARGIN_X, MARGIN_TOP, MARGIN_BOTTOM = 68.0, 70.0, 64.0


def layout(writer, paragraphs, family):
    """Lays out (style, text) paragraphs in reading order; returns the words in the order written."""
    words_out = []
    width = PAGE_W - 2 * MARGIN_X
    writer.new_page()
    y = PAGE_H - MARGIN_TOP
    for style, text in paragraphs:
        weight, size, align, before = STYLES[style]
        key = family + ("-bold" if weight == "bold" else "")
        f = writer.font(key)
        lead = size * 1.32
        y -= before
        words = text.split()
        space = f.width(" ", size)
        lines, cur = [], []
        for w in words:
            trial = cur + [w]
            if cur and f.width(" ".join(trial), size) > width:
                lines.append(cur)
                cur = [w]
            else:
                cur = trial
        if cur:
            lines.append(cur)
        for n, line in enumerate(lines):
            if y - lead < MARGIN_BOTTOM:
                writer.new_page()
                y = PAGE_H - MARGIN_TOP
            y -= lead
            natural = f.width(" ".join(line), size)
            last = n == len(lines) - 1
            if align == "justify" and not last and len(line) > 1:
                gap = space + (width - natural) / (len(line) - 1)
                x = MARGIN_X
                for w in line:
                    writer.put(key, size, x, y, w)
                    x += f.width(w, size) + gap
            else:
                x = {"left": MARGIN_X, "center": MARGIN_X + (width - natural) / 2, "right": MARGIN_X + width - natural}
                writer.put(key, size, x.get(align, MARGIN_X), y, " ".join(line))
            words_out.extend(line)
    return words_out
