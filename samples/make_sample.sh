#!/usr/bin/env bash
# Regenerates ornek_sozlesme.pdf, the sample of the README, from
# ornek_sozlesme.txt with Ghostscript (apt-get install ghostscript; the PDF is
# committed, so nothing here is needed to build or run the sample).
# In the text, a line "#" is a paragraph gap and a line "@" starts a new page.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
/usr/bin/python3 - <<'PY' > ornek_sozlesme.ps
import sys
# Helvetica re-encoded with the Turkish letters (ISO 8859-9 positions).
turkish = {"Ğ": 0xD0, "ğ": 0xF0, "İ": 0xDD, "ı": 0xFD, "Ş": 0xDE, "ş": 0xFE}
def ps_string(s):
    out = []
    for ch in s:
        code = turkish.get(ch, ord(ch))
        if code > 255:
            sys.exit("no glyph for " + ch)
        if ch in "()\\":
            out.append("\\" + ch)
        elif code < 128:
            out.append(ch)
        else:
            out.append("\\%03o" % code)
    return "(" + "".join(out) + ")"
print("%!PS-Adobe-3.0")
print("/TurkishEncoding ISOLatin1Encoding 256 array copy def")
print("TurkishEncoding dup 16#2D /hyphen put dup 16#27 /quotesingle put")
for ch, code in turkish.items():
    name = {"Ğ": "Gbreve", "ğ": "gbreve", "İ": "Idotaccent", "ı": "dotlessi", "Ş": "Scedilla", "ş": "scedilla"}[ch]
    print("dup 16#%02X /%s put" % (code, name))
print("pop")
print("/reencode { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall")
print("  /Encoding TurkishEncoding def currentdict end definefont pop } def")
print("/TR-Helvetica /Helvetica reencode /TR-Helvetica-Bold /Helvetica-Bold reencode")
page, y = 1, 780
def start_page():
    print("%%%%Page: %d %d" % (page, page))
start_page()
lines = open("ornek_sozlesme.txt", encoding="utf-8").read().splitlines()
for i, line in enumerate(lines):
    if line == "@":
        print("/TR-Helvetica findfont 9 scalefont setfont 280 40 moveto (%d) show" % page)
        print("showpage")
        page, y = page + 1, 780
        start_page()
        continue
    if line == "#":
        y -= 8
        continue
    bold = i == 0 or (line[:1].isdigit() and line[1:3] == ". ") or line == "İmzalar"
    size = 15 if i == 0 else 11
    print("/%s findfont %d scalefont setfont 72 %d moveto %s show"
          % ("TR-Helvetica-Bold" if bold else "TR-Helvetica", size, y, ps_string(line)))
    y -= 22 if i == 0 else 15
print("/TR-Helvetica findfont 9 scalefont setfont 280 40 moveto (%d) show" % page)
print("showpage")
PY
SOURCE_DATE_EPOCH=0 gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=ornek_sozlesme.pdf ornek_sozlesme.ps
rm ornek_sozlesme.ps
