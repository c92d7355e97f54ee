"""Entity-level scoring the way the product reads the model: chunks of whole lines of
under 1500 code points, at most 512 positions, spans of one type merged across gaps of
up to 2 code points, kept when longer than 2 code points, compared after stripping."""
from collections import Counter


def chunks(text):
    """(offset, chunk) pairs, built as the product builds them."""
    out = []
    cur = ""
    cur_off = 0
    pos = 0
    for para in text.split("\n"):
        if len(cur) + len(para) < 1500:
            cur += para + "\n"
        else:
            if cur.strip():
                out.append((cur_off, cur))
            cur = para + "\n"
            cur_off = pos
        pos += len(para) + 1
    if cur.strip():
        out.append((cur_off, cur))
    return out


def merge(spans):
    """spans: (start, end, type) in order; the product's merge of neighbouring spans."""
    out = []
    for s, e, t in spans:
        if out and out[-1][2] == t and s <= out[-1][1] + 2:
            out[-1][1] = max(out[-1][1], e)
        else:
            out.append([s, e, t])
    return out


def finish(text, spans, offset=0):
    """Strip and drop short spans: the set of (start, end, type) that would be masked."""
    res = set()
    for s, e, t in spans:
        cut = text[s:e]
        if len(cut) <= 2:
            continue
        lead = len(cut) - len(cut.lstrip())
        stripped = cut.strip()
        if stripped:
            res.add((offset + s + lead, offset + s + lead + len(stripped), t))
    return res


def predicted_spans(labels, offsets):
    spans = []
    for lab, (s, e) in zip(labels, offsets):
        if s == 0 and e == 0:
            continue
        if lab == "O":
            continue
        spans.append((s, e, lab[2:]))
    return merge(spans)


def gold_entities(text, ents):
    return finish(text, merge(sorted((s, e, t) for s, e, t in ents)))


class Score:
    def __init__(self):
        self.tp, self.fp, self.fn = Counter(), Counter(), Counter()

    def add(self, gold, pred):
        for x in pred:
            (self.tp if x in gold else self.fp)[x[2]] += 1
        for x in gold:
            if x not in pred:
                self.fn[x[2]] += 1

    def table(self, types=("PER", "ORG", "LOC")):
        rows = []
        for t in list(types) + ["ALL"]:
            if t == "ALL":
                tp, fp, fn = sum(self.tp.values()), sum(self.fp.values()), sum(self.fn.values())
            else:
                tp, fp, fn = self.tp[t], self.fp[t], self.fn[t]
            p = tp / (tp + fp) if tp + fp else 0.0
            r = tp / (tp + fn) if tp + fn else 0.0
            f = 2 * p * r / (p + r) if p + r else 0.0
            rows.append((t, p, r, f, tp + fn))
        return rows

    def f1(self, t="ALL"):
        return {r[0]: r[3] for r in self.table()}[t]


def format_table(rows, title):
    s = "%s\n| type | precision | recall | F1 | gold |\n|---|---|---|---|---|\n" % title
    for t, p, r, f, n in rows:
        s += "| %s | %.3f | %.3f | %.3f | %d |\n" % (t, p, r, f, n)
    return s


class Leak:
    """What a reader still sees once the predicted spans are masked: a gold entity leaks
    when its string still occurs in the masked text of its document; it is partly readable
    when some letter of it was left unmasked where it stands."""

    def __init__(self):
        self.gold = self.leaked = self.partly = 0

    def add(self, text, gold, pred):
        hidden = [False] * len(text)
        for s, e, _ in pred:
            for i in range(s, e):
                hidden[i] = True
        masked = "".join("\u2588" if h else c for c, h in zip(text, hidden))
        for s, e, _ in gold:
            self.gold += 1
            if text[s:e] in masked:
                self.leaked += 1
            if any(text[i].isalpha() and not hidden[i] for i in range(s, e)):
                self.partly += 1

    def line(self):
        g = max(self.gold, 1)
        return "Leak rate: %.3f (%d of %d gold entities still readable whole); partly readable: %.3f (%d)" % (
            self.leaked / g, self.leaked, self.gold, self.partly / g, self.partly)
