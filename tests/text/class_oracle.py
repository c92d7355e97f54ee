"""Prints, as JSON, how Python's re classifies every assigned code point.

The regex wrapper must agree with it: \\w, \\d and \\s on every assigned code
point, and for every cased letter the set of cased letters that match it when
case is ignored, written alone and inside brackets.
"""
import json
import re
import sys
import unicodedata

import _sre


def ranges(points):
    out = []
    for p in points:
        if out and out[-1][1] == p - 1:
            out[-1][1] = p
        else:
            out.append([p, p])
    return out


assigned = [c for c in range(sys.maxunicode + 1)
            if unicodedata.category(chr(c)) not in ("Cn", "Cs")]
text = "".join(map(chr, assigned))


def matched(pattern):
    return ranges([assigned[m.start()] for m in re.finditer(pattern, text)])


cased = [c for c in assigned if _sre.unicode_iscased(c)]
cased_text = "".join(map(chr, cased))


def equivalents(pattern):
    return [cased[m.start()] for m in re.finditer(pattern, cased_text, re.IGNORECASE)]


json.dump({
    "unicode": unicodedata.unidata_version,
    "assigned": ranges(assigned),
    "word": matched(r"\w"),
    "digit": matched(r"\d"),
    "space": matched(r"\s"),
    "cased": cased,
    "literal": [equivalents(re.escape(chr(c))) for c in cased],
    "bracketed": [equivalents("[" + re.escape(chr(c)) + "]") for c in cased],
}, sys.stdout)
