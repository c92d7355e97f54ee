"""Scores of OCR text against its source: character error rate, recall of each Turkish letter,
and whether an entity string can still be read in a text."""

import collections

import numpy as np

TURKISH_LETTERS = "çğıİöşüÇĞÖŞÜ"


def normalise(text):
    """Whitespace runs (line feeds, page breaks, tabs) become one blank; ends trimmed."""
    return " ".join(text.split())


def _codes(s):
    return np.frombuffer(s.encode("utf-32-le"), dtype=np.uint32)


def align(src, hyp):
    """Levenshtein distance over code points and, for every source position, the hypothesis
    character it is aligned with ('' for a deletion)."""
    a, b = _codes(src), _codes(hyp)
    n, m = len(a), len(b)
    d = np.empty((n + 1, m + 1), dtype=np.int32)
    d[0] = np.arange(m + 1)
    steps = np.arange(m + 1, dtype=np.int32)
    for i in range(1, n + 1):
        prev = d[i - 1]
        row = np.empty(m + 1, dtype=np.int32)
        row[0] = i
        row[1:] = np.minimum(prev[1:] + 1, prev[:-1] + (b != a[i - 1]))
        # Insertions run along the row: row[j] = min over k <= j of row[k] + (j - k).
        d[i] = np.minimum.accumulate(row - steps) + steps
    got = [""] * n
    i, j = n, m
    while i > 0 and j > 0:
        if d[i, j] == d[i - 1, j - 1] + (a[i - 1] != b[j - 1]):
            got[i - 1] = hyp[j - 1]
            i, j = i - 1, j - 1
        elif d[i, j] == d[i - 1, j] + 1:
            i -= 1
        else:
            j -= 1
    return int(d[n, m]), got


class Tally:
    """Errors and Turkish letter outcomes summed over several pages."""

    def __init__(self):
        self.errors = 0
        self.chars = 0
        self.letters = collections.Counter()
        self.kept = collections.Counter()
        self.became = collections.defaultdict(collections.Counter)

    def add(self, truth, ocr):
        src, hyp = normalise(truth), normalise(ocr)
        dist, got = align(src, hyp)
        self.errors += dist
        self.chars += len(src)
        for c, g in zip(src, got):
            if c in TURKISH_LETTERS:
                self.letters[c] += 1
                if g == c:
                    self.kept[c] += 1
                else:
                    self.became[c][g or "∅"] += 1
        return dist / max(1, len(src))

    def cer(self):
        return self.errors / max(1, self.chars)

    def recall(self, letter):
        n = self.letters[letter]
        return self.kept[letter] / n if n else None


def fold(s):
    """Turkish lower case, whitespace normalised: how a reader would match a name."""
    return normalise("".join({"İ": "i", "I": "ı"}.get(c, c.lower()) for c in s))


def near_count(pattern, text):
    """The fewest edits that turn pattern into some substring of text."""
    a, b = _codes(pattern), _codes(text)
    if len(a) == 0:
        return 0
    row = np.zeros(len(b) + 1, dtype=np.int32)
    steps = np.arange(len(b) + 1, dtype=np.int32)
    for i in range(1, len(a) + 1):
        nxt = np.empty_like(row)
        nxt[0] = i
        nxt[1:] = np.minimum(row[1:] + 1, row[:-1] + (b != a[i - 1]))
        row = np.minimum.accumulate(nxt - steps) + steps
    return int(row.min())


def _comparable(entity, text, kind):
    e, t = fold(entity), fold(text)
    if kind in ("phone", "date", "identifier"):
        e, t = e.replace(" ", ""), t.replace(" ", "")
    return e, t


def intact(entity, text, kind):
    """The text holds the entity as written, letter case aside: what a pattern needs."""
    return fold(entity) in fold(text)


def readable(entity, text, kind):
    """An entity is still readable when the text holds it, or a copy of it with at most one
    edit in eight characters (an OCR slip that a reader still understands). Numbers are
    compared without their blanks; a date only exactly, since another date one digit off is
    common and says nothing about this one."""
    e, t = _comparable(entity, text, kind)
    if e in t:
        return True
    if kind == "date":
        return False
    return near_count(e, t) <= max(1, len(e) // 8)
