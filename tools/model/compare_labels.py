#!/usr/bin/python3
"""Runs two exported models through ONNX Runtime (work/ort_labels) over every chunk of the
three evaluation sets, read as evaluate.py reads them, and counts the positions whose label
differs; with --same it fails when any does. For a re-export of the same weights (another
window layout, another opset, graph rewrites) the labels must be the same everywhere; so
must they for one model run at two graph optimisation levels (--level-a, --level-b:
disable, basic, extended, layout or all; the runtime's default is all).
  compare_labels.py a.onnx b.onnx [--same] [--level-a L] [--level-b L]"""
import argparse
import json
import os
import sys

import evaluate
import metrics
from model import MAX_POS


def eval_sets():
    """(tag, [(name, text, gold entities)]) of the three evaluation sets."""
    held = [("held-out %d" % i, d["text"], d["ents"]) for i, d in
            enumerate(json.loads(l) for l in open(os.path.join(evaluate.WORK, "heldout_doc.jsonl"), encoding="utf-8"))]
    return [("held", held)] + [(tag, evaluate.parse_realistic(os.path.join(evaluate.HERE, "eval", name)))
                               for tag, name in (("realistic", "realistic.txt"), ("ood", "outofdomain.txt"))]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("a")
    ap.add_argument("b")
    ap.add_argument("--same", action="store_true", help="fail unless every label is the same")
    ap.add_argument("--level-a", help="graph optimisation level of a's session")
    ap.add_argument("--level-b", help="graph optimisation level of b's session")
    args = ap.parse_args()
    run_a = evaluate.onnx_labels(os.path.abspath(args.a), args.level_a)
    run_b = evaluate.onnx_labels(os.path.abspath(args.b), args.level_b)
    differ = 0
    for tag, docs in eval_sets():
        chunks = [ch for _, text, _ in docs for _, ch in metrics.chunks(text)]
        ids = [enc["ids"][:MAX_POS] for enc in evaluate.encode(chunks, tag)]
        la, lb = run_a(ids), run_b(ids)
        d = sum(x != y for ra, rb in zip(la, lb) for x, y in zip(ra, rb)) + sum(len(ra) != len(rb)
                                                                                 for ra, rb in zip(la, lb))
        print("%-9s %5d chunks, %7d positions: %d labels differ, in %d chunks" % (
            tag, len(ids), sum(len(x) for x in ids), d, sum(ra != rb for ra, rb in zip(la, lb))))
        differ += d
    if args.same and differ:
        sys.exit(1)


if __name__ == "__main__":
    main()
