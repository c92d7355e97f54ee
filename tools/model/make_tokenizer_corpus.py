#!/usr/bin/python3
"""Training text for the tokenizer: the training side of the generated data and the
training carrier sentences, with some lines in Turkish capitals so that ALL-CAPS words
get pieces of their own. Nothing of the held-out side goes in."""
import json
import os
import random

import turkish as tr

W = os.path.join(os.path.dirname(os.path.abspath(__file__)), "work")
r = random.Random(5)
with open(os.path.join(W, "tok_corpus.txt"), "w", encoding="utf-8") as f:
    for fn, limit in (("train_sent.jsonl", 60000), ("train_doc.jsonl", 6000)):
        for i, line in enumerate(open(os.path.join(W, fn), encoding="utf-8")):
            if i >= limit:
                break
            t = json.loads(line)["text"]
            f.write(t + "\n")
            if r.random() < 0.2:
                f.write(tr.upper(t) + "\n")
    for fn in ("carrier_lo.txt", "carrier_mo.txt"):
        for line in open(os.path.join(W, fn), encoding="utf-8"):
            f.write(line)
            if r.random() < 0.1:
                f.write(tr.upper(line))
