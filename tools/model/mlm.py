#!/usr/bin/python3
"""Masked-language pre-training of the encoder on real Turkish text, before the token
classification (train.py --init work/mlm.pt).

  mlm.py corpus                 the training carrier sentences (LibreOffice help, the pinned
                                message catalogues) into work/mlm_text.jsonl, to be encoded
                                with encode.js into work/mlm_text.enc.jsonl
  mlm.py train --steps N        pre-trains for N optimiser steps and writes work/mlm.pt, a
                                checkpoint of the classifier's shape (its label head untrained)

Only training-side text is read: the Apache manual stays the held-out documents' carrier,
and the reserved evaluation sources are never read by the pipeline at all."""
import argparse
import json
import os
import random
import time

import torch
from torch import nn

from model import add_shape_options, fresh_encoder

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.path.join(HERE, "work")
TEXT = os.path.join(WORK, "mlm_text")
CLS, SEP, MASK, FIRST_PIECE = 2, 3, 4, 5  # the tokenizer's specials come first


def corpus():
    n = 0
    with open(TEXT + ".jsonl", "w", encoding="utf-8") as out:
        for src in ("lo", "mo"):
            for line in open(os.path.join(WORK, "carrier_%s.txt" % src), encoding="utf-8"):
                if line.strip():
                    out.write(json.dumps({"text": line.strip()}, ensure_ascii=False) + "\n")
                    n += 1
    print("mlm corpus: %d lines" % n)


class Head(nn.Module):
    """BERT's prediction head. Its output layer is its own, not the token embeddings: those
    start at unit scale (as the classifier trains them), which would make tied scores over
    the whole vocabulary start far too large."""

    def __init__(self, enc):
        super().__init__()
        h = enc.cfg["h"]
        self.dense = nn.Linear(h, h)
        self.ln = nn.LayerNorm(h)
        self.out = nn.Linear(h, enc.cfg["vocab"])

    def forward(self, x):
        return self.out(self.ln(nn.functional.gelu(self.dense(x))))


def batch(stream, n, size, vocab, rnd):
    """n windows of the line stream ([CLS] + size - 1 pieces), 15% of the pieces to be
    predicted: 80% of them shown as [MASK], 10% as a random piece, 10% as they are."""
    ids = torch.empty(n, size, dtype=torch.int64)
    for i in range(n):
        s = rnd.randrange(0, len(stream) - size)
        ids[i, 0] = CLS
        ids[i, 1:] = torch.tensor(stream[s:s + size - 1])
    target = torch.full_like(ids, -100)
    pick = (torch.rand(ids.shape) < 0.15) & (ids >= FIRST_PIECE)
    target[pick] = ids[pick]
    x = torch.rand(ids.shape)
    ids = ids.clone()
    ids[pick & (x < 0.8)] = MASK
    rand = pick & (x >= 0.8) & (x < 0.9)
    ids[rand] = torch.randint(FIRST_PIECE, vocab, (int(rand.sum()),))
    return ids, target


def train(a):
    torch.set_num_threads(a.threads)
    torch.manual_seed(a.seed)
    rnd = random.Random(a.seed)
    stream = []
    for line in open(TEXT + ".enc.jsonl", encoding="utf-8"):
        stream += json.loads(line)["ids"][1:]  # without [CLS], with the line's [SEP]
    vocab = len(json.load(open(os.path.join(HERE, "..", "..", "resources", "benim_modelim", "tokenizer.json"),
                               encoding="utf-8"))["model"]["vocab"])
    enc = fresh_encoder(a, vocab)
    head = Head(enc)
    params = list(enc.parameters()) + list(head.parameters())
    opt = torch.optim.AdamW(params, lr=a.lr, weight_decay=0.01)
    lossf = nn.CrossEntropyLoss(ignore_index=-100)
    print("mlm: %d pieces of text, %d steps of %d windows, %d threads" % (len(stream), a.steps, a.batch, a.threads),
          flush=True)
    start = last = time.time()
    for step in range(a.steps):
        frac = step / a.steps
        for g in opt.param_groups:
            g["lr"] = a.lr * min(1.0, (step + 1) / a.warmup) * max(0.02, 1 - frac)
        ids, target = batch(stream, a.batch, enc.cfg["window"], vocab, rnd)
        x = enc.features(ids, torch.ones_like(ids), torch.zeros_like(ids))
        sel = target >= 0
        loss = lossf(head(x[sel]), target[sel])
        opt.zero_grad()
        loss.backward()
        nn.utils.clip_grad_norm_(params, 1.0)
        opt.step()
        if time.time() - last > 30 or step + 1 == a.steps:
            last = time.time()
            print("mlm step %d/%d  %.1f min  loss %.3f" % (step + 1, a.steps, (last - start) / 60, loss.item()), flush=True)
    torch.save({"cfg": enc.cfg, "state": enc.state_dict()}, a.out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("what", choices=["corpus", "train"])
    ap.add_argument("--steps", type=int, default=2000)
    ap.add_argument("--batch", type=int, default=64)
    ap.add_argument("--threads", type=int, default=3)
    add_shape_options(ap)
    ap.add_argument("--lr", type=float, default=8e-4)
    ap.add_argument("--warmup", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", default=os.path.join(WORK, "mlm.pt"))
    a = ap.parse_args()
    corpus() if a.what == "corpus" else train(a)


if __name__ == "__main__":
    main()
