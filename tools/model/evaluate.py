#!/usr/bin/python3
"""Entity-level precision / recall / F1 per type of a trained model, read the way the
product reads it (chunks, 512 positions, merging of neighbouring spans), on
  - the held-out synthetic documents (other templates, names, carrier text),
  - the hand-checked realistic text in eval/realistic.txt (office documents),
  - the hand-checked out-of-domain text in eval/outofdomain.txt (news, encyclopedic,
    credits, memoir, technical, academic, correspondence; foreign names and places),
  - the blind texts in eval/blind.txt, eval/blind2.txt, eval/blind3.txt, eval/blind4.txt and
    eval/blind5.txt (yet other genres, scored only: their errors are not printed, so that no
    change is chosen on them), and
  - the development texts in eval/dev.txt and eval/dev2.txt (the ones whose errors may be
    read),
plus, on the hand-written sets, the leak rate: the share of gold entities whose
string can still be read in the text once the predicted spans are masked.
  evaluate.py --checkpoint work/model.pt [--out evaluation.md] [--errors] [--list-gold]
  evaluate.py --onnx resources/benim_modelim/model_merged.onnx   (a shipped model)
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

import torch

import metrics
from model import LABELS, MAX_POS, Windowed, capital_table, continuation_table, load_checkpoints

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.path.join(HERE, "work")
# The blind sets: (tag, file, title, note, name in the gap line). Their errors are never printed
# nor their gold listed: written to be scored, not read.
BLIND_SETS = (
    ("blind", "blind.txt", "Hand-written blind text",
     "other genres again, written after the generator's last change and scored only", "blind text"),
    ("blind2", "blind2.txt", "Second blind text",
     "prose, documentation, credits and office papers by another writer, scored only", "second blind text"),
    ("blind3", "blind3.txt", "Third blind text",
     "the same kinds of text by a fourth writer, written after the last model's choice, scored only",
     "third blind text"),
    ("blind4", "blind4.txt", "Fourth blind text",
     "the same kinds of text by a fifth writer, written before the next model's choice, scored only",
     "fourth blind text"),
    ("blind5", "blind5.txt", "Fifth blind text",
     "the same kinds of text by a sixth writer, written before the model after next is judged, scored only",
     "fifth blind text"),
)
SCORED_ONLY = tuple(b[0] for b in BLIND_SETS)
TOKENIZER = os.path.join(HERE, "..", "..", "resources", "benim_modelim", "tokenizer.json")


KEEP = "<!-- evaluate.py keeps what follows -->"


def parse_realistic(path):
    docs = []
    name, lines = None, []

    def flush():
        if name is not None and lines:
            text, ents = "", []
            for i, line in enumerate(lines):
                if i:
                    text += "\n"
                pos = 0
                for m in re.finditer(r"\{([^{}|]+)\|(PER|ORG|LOC)\}", line):
                    text += line[pos:m.start()]
                    ents.append([len(text), len(text) + len(m.group(1)), m.group(2)])
                    text += m.group(1)
                    pos = m.end()
                rest = line[pos:]
                if "{" in rest or "}" in rest:
                    sys.exit("evaluate: broken markup in line: " + line)
                text += rest
            docs.append((name, text.replace("\u2028", "\n"), ents))

    raw = open(path, encoding="utf-8").read()
    # A marked name may run over a line break: join such lines before splitting.
    raw = re.sub(r"\{([^{}|]*)\n([^{}|]*\|)", lambda m: "{" + m.group(1) + "\u2028" + m.group(2), raw)
    for line in raw.split("\n"):
        if line.startswith("## "):
            flush()
            name, lines = line[3:].strip(), []
        elif line.startswith("#") or not line.strip():
            continue
        else:
            lines.append(line)
    flush()
    return docs


def load_model(paths, outside_offset=0.0):
    continuation = None if os.environ.get("KORVELIN_PIECE_LEVEL") else continuation_table(TOKENIZER)
    m = Windowed(load_checkpoints(paths.split(",")), continuation, outside_offset=outside_offset,
                 capital=capital_table(TOKENIZER))
    m.eval()
    return m


def encode(texts, tag):
    # A folder of its own per call: two evaluations over one work/ folder at the same time
    # (a quantisation trial beside a scoring run) must not read each other's chunks.
    with tempfile.TemporaryDirectory(prefix="eval_%s." % tag, dir=WORK) as tmp:
        src, dst = os.path.join(tmp, "chunks.jsonl"), os.path.join(tmp, "chunks.enc.jsonl")
        with open(src, "w", encoding="utf-8") as f:
            for t in texts:
                f.write(json.dumps({"text": t}, ensure_ascii=False) + "\n")
        subprocess.run(["node", os.path.join(HERE, "encode.js"), TOKENIZER, src, dst], check=True)
        return [json.loads(l) for l in open(dst, encoding="utf-8")]


def torch_labels(model):
    def run(id_lists):
        out = []
        with torch.no_grad():
            for ids in id_lists:
                t = torch.tensor([ids])
                out.append(model(t, torch.ones_like(t), torch.zeros_like(t))[0].argmax(-1).tolist())
        return out
    return run


def onnx_labels(path, level=None):
    """The shipped graph run by ONNX Runtime (work/ort_labels, built by tools/model/build), at
    the runtime's default graph optimisation level or the one named (see ort_level.h)."""
    env = dict(os.environ, KORVELIN_ORT_LEVEL=level) if level else None

    def run(id_lists):
        with tempfile.NamedTemporaryFile("w", prefix="ort_ids.", suffix=".txt", dir=WORK) as f:
            for ids in id_lists:
                f.write(" ".join(map(str, ids)) + "\n")
            f.flush()
            res = subprocess.run([os.path.join(WORK, "ort_labels"), path, f.name], capture_output=True, text=True,
                                 check=True, env=env)
        return [[int(x) for x in line.split()] for line in res.stdout.split("\n")[:len(id_lists)]]
    return run


def training_strings():
    """Every entity string of the current training data (work/train_*.jsonl), or None."""
    out = set()
    for name in ("train_sent", "train_doc"):
        path = os.path.join(WORK, name + ".jsonl")
        if not os.path.exists(path):
            return None
        for line in open(path, encoding="utf-8"):
            d = json.loads(line)
            out.update(d["text"][s:e] for s, e, _ in d["ents"])
    return out


def score(labeller, docs, tag, errors=None, leak=None, unseen=None):
    pieces = []
    for di, (_, text, _) in enumerate(docs):
        for off, ch in metrics.chunks(text):
            pieces.append((di, off, ch))
    encs = encode([p[2] for p in pieces], tag)
    pred = [set() for _ in docs]
    outs = labeller([enc["ids"][:MAX_POS] for enc in encs])
    for (di, off, ch), enc, lab in zip(pieces, encs, outs):
        labels = [LABELS[i] for i in lab]
        pred[di] |= metrics.finish(ch, metrics.predicted_spans(labels, enc["offsets"][:MAX_POS]), off)
    sc = metrics.Score()
    for (name, text, ents), p in zip(docs, pred):
        g = metrics.gold_entities(text, ents)
        sc.add(g, p)
        if leak is not None:
            leak.add(text, g, p)
        if unseen is not None:
            for x in g:
                if text[x[0]:x[1]] not in unseen["known"]:
                    unseen["gold"] += 1
                    unseen["found"] += x in p
        if errors is not None:
            for s, e, t in sorted(g - p):
                errors.append("%s  missed %s %r" % (name, t, text[s:e]))
            for s, e, t in sorted(p - g):
                errors.append("%s  wrong  %s %r" % (name, t, text[s:e]))
    return sc


def hand_set(tag, name, title, note=""):
    """One hand-written set of eval/: its tag, the title of its table (a %d left for the
    document count) and its documents."""
    title = "%s (eval/%s, %%d documents%s)" % (title, name, "; " + note if note else "")
    return tag, title, parse_realistic(os.path.join(HERE, "eval", name))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--checkpoint", default=os.path.join(WORK, "model.pt"),
                    help="a checkpoint, or several joined by commas (scored as their ensemble)")
    ap.add_argument("--onnx", help="score an exported model_merged.onnx instead of a checkpoint")
    ap.add_argument("--outside-offset", type=float, default=0.0,
                    help="with --checkpoint: added to the outside label's score of capitalised words, as export.py "
                         "--outside-offset does")
    ap.add_argument("--out")
    ap.add_argument("--errors", action="store_true")
    ap.add_argument("--list-gold", action="store_true")
    ap.add_argument("--realistic-only", action="store_true")
    ap.add_argument("--dev", action="store_true",
                    help="score the development texts alone (whose errors may be read while changing the generator)")
    ap.add_argument("--no-blind", action="store_true",
                    help="leave the blind sets out: to compare candidates before the "
                         "decision a blind set is kept for")
    ap.add_argument("--title", default="", help="a line written above the tables")
    a = ap.parse_args()
    torch.set_num_threads(1)
    sets = [hand_set("realistic", "realistic.txt", "Hand-checked realistic office text"),
            hand_set("ood", "outofdomain.txt", "Hand-checked out-of-domain text")]
    if not a.no_blind:
        sets += [hand_set(tag, name, title, note) for tag, name, title, note, _ in BLIND_SETS]
    dev = [hand_set("dev", "dev.txt", "Hand-written development text",
                    "read while changing the generator, so no measure of generalisation"),
           hand_set("dev2", "dev2.txt", "Second development text",
                    "prose, documentation, credits and office papers, to be read while changing the generator")]
    if a.dev:
        sets = dev
    elif not a.realistic_only:
        sets += dev
    if a.list_gold:
        for tag, _, docs in sets:
            if tag in SCORED_ONLY:
                continue
            print("==", tag)
            for t in ("PER", "ORG", "LOC"):
                print(t, sorted({text[s:e] for _, text, ents in docs for s, e, ty in ents if ty == t}))
            print("documents %d, lines %d, entities %d" % (len(docs), sum(x[1].count("\n") + 1 for x in docs),
                                                          sum(len(x[2]) for x in docs)))
        return
    labeller = onnx_labels(os.path.abspath(a.onnx)) if a.onnx else torch_labels(load_model(a.checkpoint, a.outside_offset))
    errs = []
    out = a.title + "\n\n" if a.title else ""
    f1 = {}
    if not a.realistic_only and not a.dev:
        held = [("held-out %d" % i, d["text"], d["ents"]) for i, d in
                enumerate(json.loads(l) for l in open(os.path.join(WORK, "heldout_doc.jsonl"), encoding="utf-8"))]
        sc = score(labeller, held, "held")
        f1["held"] = sc.f1()
        out += metrics.format_table(sc.table(), "Held-out synthetic documents (%d; other templates, names, carrier text)"
                                    % len(held)) + "\n"
    known = training_strings()
    for tag, title, docs in sets:
        lk = metrics.Leak()
        e = []
        un = {"known": known, "gold": 0, "found": 0} if known is not None else None
        sc = score(labeller, docs, tag, e, lk, un)
        if tag not in SCORED_ONLY:
            errs += ["[%s] %s" % (tag, x) for x in e]
        f1[tag] = sc.f1()
        out += metrics.format_table(sc.table(), title % len(docs)) + lk.line() + "\n"
        if un and un["gold"]:
            out += "Recall on the %d gold entities whose string never occurs as an entity in the training data: %.3f\n" % (
                un["gold"], un["found"] / un["gold"])
        out += "\n"
    if "ood" in f1:
        out += "Gap, ALL F1: realistic office text minus out-of-domain text %+.3f" % (f1["realistic"] - f1["ood"])
        for tag, *_, name in BLIND_SETS:
            if tag in f1:
                out += "; minus %s %+.3f" % (name, f1["realistic"] - f1[tag])
        if "held" in f1:
            out += "; held-out synthetic minus out-of-domain %+.3f" % (f1["held"] - f1["ood"])
        out += "\n"
    print(out)
    if a.errors:
        print("\n".join(errs))
    if a.out:
        # What follows the marker line (comparisons, notes written by hand) is kept.
        kept = ""
        if os.path.exists(a.out):
            old = open(a.out, encoding="utf-8").read()
            if KEEP in old:
                kept = "\n" + old[old.index(KEEP):]
        with open(a.out, "w", encoding="utf-8") as f:
            f.write(out + kept)


if __name__ == "__main__":
    main()
