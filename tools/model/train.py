#!/usr/bin/python3
"""Trains the encoder on work/train_sent + work/train_doc for a fixed wall-clock budget
(single sentences first, then mostly packed chunks), scores the held-out documents as it
goes, and writes work/model.pt. Export is done by export.py."""
import argparse
import json
import os
import random
import time

import torch
from torch import nn

import metrics
from model import LABELS, MAX_POS, WINDOW, Encoder, Windowed

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.path.join(HERE, "work")
L2I = {l: i for i, l in enumerate(LABELS)}


def load(name):
    rows = []
    with open(os.path.join(WORK, name + ".jsonl"), encoding="utf-8") as a, \
            open(os.path.join(WORK, name + ".enc.jsonl"), encoding="utf-8") as b:
        for la, lb in zip(a, b):
            doc, enc = json.loads(la), json.loads(lb)
            ids, offs = enc["ids"][:MAX_POS], enc["offsets"][:MAX_POS]
            rows.append((doc["text"], doc["ents"], ids, offs, token_labels(offs, doc["ents"])))
    return rows


def token_labels(offsets, ents):
    labels = []
    ents = sorted(ents)
    prev_ent = None
    for s, e in offsets:
        if s == 0 and e == 0:
            labels.append(-100)
            prev_ent = None
            continue
        hit = None
        for k, (es, ee, t) in enumerate(ents):
            if s < ee and e > es:
                hit = (k, t)
                break
        if hit is None:
            labels.append(0)
            prev_ent = None
        else:
            labels.append(L2I[("I-" if prev_ent == hit[0] else "B-") + hit[1]])
            prev_ent = hit[0]
    return labels


def batches(rows, max_tokens, max_rows, rnd):
    idx = sorted(range(len(rows)), key=lambda i: (len(rows[i][2]), rnd.random()))
    out = []
    cur = []
    for i in idx:
        n = len(rows[i][2])
        if cur and (len(cur) + 1) * max(n, len(rows[cur[-1]][2])) > max_tokens or len(cur) >= max_rows:
            out.append(cur)
            cur = []
        cur.append(i)
    if cur:
        out.append(cur)
    rnd.shuffle(out)
    return out


def tensors(rows, b):
    n = max(len(rows[i][2]) for i in b)
    ids = torch.zeros(len(b), n, dtype=torch.int64)
    mask = torch.zeros(len(b), n, dtype=torch.int64)
    lab = torch.full((len(b), n), -100, dtype=torch.int64)
    for r, i in enumerate(b):
        k = len(rows[i][2])
        ids[r, :k] = torch.tensor(rows[i][2])
        mask[r, :k] = 1
        lab[r, :k] = torch.tensor(rows[i][4])
    return ids, mask, torch.zeros_like(ids), lab


def window_batch(docs, sent, n_docs, n_sent, rnd):
    """Random windows of WINDOW positions out of documents (a third of them at the start,
    where the chunk's [CLS] is), and sentences cut to WINDOW, as the exported model reads
    a chunk: positions restart in every window."""
    rows = []
    for _ in range(n_docs):
        d = docs[rnd.randrange(len(docs))]
        n = len(d[2])
        start = 0 if rnd.random() < 0.33 or n <= WINDOW else rnd.randrange(0, n - WINDOW + 1)
        rows.append((d[2][start:start + WINDOW], d[4][start:start + WINDOW]))
    for _ in range(n_sent):
        d = sent[rnd.randrange(len(sent))]
        rows.append((d[2][:WINDOW], d[4][:WINDOW]))
    n = max(len(r[0]) for r in rows)
    ids = torch.zeros(len(rows), n, dtype=torch.int64)
    mask = torch.zeros(len(rows), n, dtype=torch.int64)
    lab = torch.full((len(rows), n), -100, dtype=torch.int64)
    for i, (a, b) in enumerate(rows):
        ids[i, :len(a)] = torch.tensor(a)
        mask[i, :len(a)] = 1
        lab[i, :len(b)] = torch.tensor(b)
    return ids, mask, torch.zeros_like(ids), lab


def evaluate(model, rows, limit=None):
    model.eval()
    sc = metrics.Score()
    with torch.no_grad():
        for text, ents, ids, offs, _ in rows[:limit]:
            t = torch.tensor([ids])
            pred = model(t, torch.ones_like(t), torch.zeros_like(t))[0].argmax(-1).tolist()
            spans = metrics.predicted_spans([LABELS[p] for p in pred], offs)
            sc.add(metrics.gold_entities(text, ents), metrics.finish(text, spans))
    model.train()
    return sc


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--minutes", type=float, default=60)
    ap.add_argument("--sentence-share", type=float, default=0.25, help="share of the budget on sentences only")
    ap.add_argument("--threads", type=int, default=2)
    ap.add_argument("--hidden", type=int, default=192)
    ap.add_argument("--layers", type=int, default=4)
    ap.add_argument("--ffn", type=int, default=768)
    ap.add_argument("--lr", type=float, default=6e-4)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", default=os.path.join(WORK, "model.pt"))
    ap.add_argument("--window", action="store_true", help="train on windows, as the export reads chunks")
    ap.add_argument("--init", help="checkpoint to start from (same shape)")
    ap.add_argument("--doc-share", type=float, default=0.7, help="share of document batches after the sentence phase")
    ap.add_argument("--save-every", type=float, default=5, help="minutes between held-out scores and checkpoints")
    a = ap.parse_args()
    torch.set_num_threads(a.threads)
    torch.manual_seed(a.seed)
    rnd = random.Random(a.seed)
    vocab = len(json.load(open(os.path.join(HERE, "..", "..", "resources", "benim_modelim", "tokenizer.json"),
                               encoding="utf-8"))["model"]["vocab"])
    sent, docs, held = load("train_sent"), load("train_doc"), load("heldout_doc")
    print("data: %d sentences, %d documents, %d held-out documents, vocab %d, threads %d"
          % (len(sent), len(docs), len(held), vocab, a.threads), flush=True)
    model = Encoder(vocab, h=a.hidden, layers=a.layers, heads=4, ffn=a.ffn)
    if a.init:
        model.load_state_dict(torch.load(a.init)["state"])
        print("starting from %s" % a.init, flush=True)
    print("parameters: %d" % sum(p.numel() for p in model.parameters()), flush=True)
    opt = torch.optim.AdamW(model.parameters(), lr=a.lr, weight_decay=0.01)
    lossf = nn.CrossEntropyLoss(ignore_index=-100)
    budget = a.minutes * 60
    start = time.time()
    sb, db = [], []
    step = 0
    seen = 0
    last_log = start
    last_eval = start
    while True:
        el = time.time() - start
        if el >= budget:
            break
        lr = a.lr * min(1.0, (step + 1) / 300) * max(0.02, 1 - el / budget)
        for g in opt.param_groups:
            g["lr"] = lr
        use_docs = el > a.sentence_share * budget and rnd.random() < a.doc_share
        if a.window:
            nd = 48 if el > a.sentence_share * budget else 0
            ids, mask, types, lab = window_batch(docs, sent, nd, 64 - nd, rnd)
        elif use_docs:
            if not db:
                db = batches(docs, 4096, 16, rnd)
            b, rows = db.pop(), docs
        else:
            if not sb:
                sb = batches(sent, 2048, 128, rnd)
            b, rows = sb.pop(), sent
        if not a.window:
            ids, mask, types, lab = tensors(rows, b)
        logits = model(ids, mask, types)
        loss = lossf(logits.reshape(-1, logits.shape[-1]), lab.reshape(-1))
        opt.zero_grad()
        loss.backward()
        nn.utils.clip_grad_norm_(model.parameters(), 1.0)
        opt.step()
        step += 1
        seen += int(mask.sum())
        now = time.time()
        if now - last_log > 30:
            print("step %d  %.1f min  lr %.2e  loss %.4f  tokens %d  (%.0f tokens/s)  %s"
                  % (step, el / 60, lr, loss.item(), seen, seen / (now - start), "windows" if a.window else ("docs" if use_docs else "sentences")), flush=True)
            last_log = now
        if now - last_eval > a.save_every * 60:
            sc = evaluate(Windowed(model) if a.window else model, held, 150)
            print("held-out (150 docs) F1: " + "  ".join("%s %.3f" % (r[0], r[3]) for r in sc.table()), flush=True)
            torch.save({"cfg": model.cfg, "state": model.state_dict()}, a.out)
            last_eval = time.time()
    torch.save({"cfg": model.cfg, "state": model.state_dict()}, a.out)
    print("trained %d steps, %d tokens in %.1f min on %d threads" % (step, seen, (time.time() - start) / 60, a.threads), flush=True)
    sc = evaluate(Windowed(model) if a.window else model, held)
    print(metrics.format_table(sc.table(), "held-out synthetic documents"), flush=True)


if __name__ == "__main__":
    main()
