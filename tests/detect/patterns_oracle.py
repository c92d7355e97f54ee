"""Reference results for the pattern detectors and the regex wrapper.

Reads a JSON file {"texts": [...], "patterns": [[pattern, ignore_case, dot_all], ...]}
and prints, for every text, the records of each detector (as sorted lists of
words) and the (start, end) spans of every extra pattern, computed with
Python's re, the reference for the system's matching rules.
"""
import json
import re
import sys

DETECTORS = [
    ("EPOSTA", r"[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}", re.IGNORECASE, False, 0),
    ("TELEFON", r"(?:\+?90\s?|0?\s?)?5\d{2}\s?\d{3}\s?\d{2}\s?\d{2}", 0, True, 10),
    ("ADRES", r"(?:Mah\.|Mahallesi|Sok\.|Sokak|Cad\.|Caddesi|Bulvarı).*?"
              r"(?:No\s?:\s?\d+|\b\d{5}\b|[İi]STANBUL|[Aa]NKARA|[İi]ZMİR|[Bb]ursa|[Aa]dana)",
     re.IGNORECASE | re.DOTALL, True, 0),
    ("TARIH", r"\b\d{1,2}[./-]\d{1,2}[./-]\d{2,4}\b|\b\d{1,2}\s(?:Ocak|Şubat|Mart|Nisan|Mayıs|"
              r"Haziran|Temmuz|Ağustos|Eylül|Ekim|Kasım|Aralık)\s\d{4}\b", re.IGNORECASE, True, 0),
]
COMPILED = [(cat, re.compile(p, f), strip, min_len) for cat, p, f, strip, min_len in DETECTORS]
# An address runs at most this many characters from its cue to the end of its terminator.
ADDRESS_MAX = 150
ADDRESS_CUE = re.compile(r"Mah\.|Mahallesi|Sok\.|Sokak|Cad\.|Caddesi|Bulvarı",
                         re.IGNORECASE | re.DOTALL)


def bounded_address(pattern, text):
    """The address pattern's matches, each cue tried in turn and kept only when its match
    stays within ADDRESS_MAX; a cue whose match is longer yields nothing. The search of a cue
    first stops at the bound (fast on long texts), then a match found is checked against the
    whole text, whose next character decides a final word boundary."""
    pos = 0
    while True:
        cue = ADDRESS_CUE.search(text, pos)
        if not cue:
            return
        m = pattern.match(text, cue.start(), cue.start() + ADDRESS_MAX + 1)
        if m:
            m = pattern.match(text, cue.start())
        if m and m.end() - m.start() <= ADDRESS_MAX:
            yield m
            pos = m.end()
        else:
            pos = cue.start() + 1


def detect(text):
    out = {}
    for cat, pattern, strip, min_len in COMPILED:
        words = []
        matches = bounded_address(pattern, text) if cat == "ADRES" else pattern.finditer(text)
        for found in set(m.group() for m in matches):
            word = found.strip() if strip else found
            if len(word) >= min_len:
                words.append(word)
        out[cat] = sorted(words)
    return out


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        data = json.load(f)
    extra = [re.compile(p, (re.IGNORECASE if i else 0) | (re.DOTALL if d else 0))
             for p, i, d in data["patterns"]]
    results = []
    for text in data["texts"]:
        results.append({
            "detectors": detect(text),
            "spans": [[[m.start(), m.end()] for m in p.finditer(text)] for p in extra],
        })
    json.dump({"unicode": __import__("unicodedata").unidata_version, "results": results},
              sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main()
