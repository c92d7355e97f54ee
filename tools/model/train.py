#!/usr/bin/python3
"""Trains the encoder on work/train_sent + work/train_doc for a fixed budget of optimiser
steps (single sentences first, then windows of documents mixed with sentences), so that
the same commit gives the same model on a faster or slower machine. Runs as --procs
data-parallel processes (torch.distributed, gloo), each on --threads threads; scores the
held-out documents as it goes, keeps a resumable checkpoint (work/train_state.pt,
--resume) and writes work/model.pt. Export is done by export.py."""
import argparse
import json
import os
import random
import sys
import time
from array import array

import torch
import torch.distributed as dist
import torch.multiprocessing as mp
from torch import nn

import metrics
from model import LABELS, MAX_POS, Windowed, add_shape_options, fresh_encoder

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.path.join(HERE, "work")
L2I = {l: i for i, l in enumerate(LABELS)}


def load(name, shard=0, shards=1):
    """Rows (text, ents, ids, offsets, labels); with shards > 1 only every shards-th row
    from shard on, and without text and offsets: each training process keeps its own part."""
    rows = []
    with open(os.path.join(WORK, name + ".jsonl"), encoding="utf-8") as a, \
            open(os.path.join(WORK, name + ".enc.jsonl"), encoding="utf-8") as b:
        for k, (la, lb) in enumerate(zip(a, b)):
            if k % shards != shard:
                continue
            doc, enc = json.loads(la), json.loads(lb)
            ids, offs = enc["ids"][:MAX_POS], enc["offsets"][:MAX_POS]
            labels = token_labels(offs, doc["ents"])
            # compact arrays: six processes hold their shards side by side in one machine's memory
            rows.append((doc["text"], doc["ents"], ids, offs, labels) if shards == 1 else
                        (None, None, array("H", ids), None, array("h", labels)))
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


def window_batch(docs, sent, n_docs, n_sent, size, rnd):
    """Random windows of `size` positions out of documents (a third of them at the start,
    where the chunk's [CLS] is), and sentences cut to `size`, as the exported model reads
    a chunk: positions restart in every window."""
    rows = []
    for _ in range(n_docs):
        d = docs[rnd.randrange(len(docs))]
        n = len(d[2])
        start = 0 if rnd.random() < 0.33 or n <= size else rnd.randrange(0, n - size + 1)
        rows.append((d[2][start:start + size], d[4][start:start + size]))
    for _ in range(n_sent):
        d = sent[rnd.randrange(len(sent))]
        rows.append((d[2][:size], d[4][:size]))
    n = max(len(r[0]) for r in rows)
    ids = torch.zeros(len(rows), n, dtype=torch.int64)
    mask = torch.zeros(len(rows), n, dtype=torch.int64)
    lab = torch.full((len(rows), n), -100, dtype=torch.int64)
    for i, (a, b) in enumerate(rows):
        ids[i, :len(a)] = torch.tensor(list(a))
        mask[i, :len(a)] = 1
        lab[i, :len(b)] = torch.tensor(list(b))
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
    ap.add_argument("--steps", type=int, default=2500, help="optimiser steps (the budget)")
    ap.add_argument("--sentence-share", type=float, default=0.25, help="share of the steps on sentences only")
    ap.add_argument("--procs", type=int, default=1, help="data-parallel processes")
    ap.add_argument("--threads", type=int, default=2, help="threads of each process")
    ap.add_argument("--batch", type=int, default=32, help="windows a step of each process")
    add_shape_options(ap)
    ap.add_argument("--lr", type=float, default=8e-4)
    ap.add_argument("--warmup", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", default=os.path.join(WORK, "model.pt"))
    ap.add_argument("--state", default=os.path.join(WORK, "train_state.pt"))
    ap.add_argument("--resume", action="store_true", help="continue from --state")
    ap.add_argument("--window", action="store_true", help="train on windows, as the export reads chunks")
    ap.add_argument("--init", help="checkpoint to start from (same shape)")
    ap.add_argument("--eval-every", type=int, default=500, help="steps between held-out scores")
    ap.add_argument("--save-every", type=int, default=200, help="steps between checkpoints")
    ap.add_argument("--port", type=int, default=29517)
    a = ap.parse_args()
    if not a.window:
        sys.exit("train: only the window trainer (--window) is kept: the export reads chunks as windows")
    a.parent = os.getpid()
    if a.procs > 1:
        mp.spawn(run, args=(a,), nprocs=a.procs, join=True)
    else:
        run(0, a)


def run(rank, a):
    if a.procs > 1:
        dist.init_process_group("gloo", init_method="tcp://127.0.0.1:%d" % a.port, rank=rank, world_size=a.procs)
    torch.set_num_threads(a.threads)
    torch.manual_seed(a.seed)
    rnd = random.Random(a.seed * 1000 + rank)
    lead = rank == 0
    vocab = len(json.load(open(os.path.join(HERE, "..", "..", "resources", "benim_modelim", "tokenizer.json"),
                               encoding="utf-8"))["model"]["vocab"])
    sent, docs = load("train_sent", rank, a.procs), load("train_doc", rank, a.procs)
    held = load("heldout_doc") if lead else None
    try:  # give the parser's garbage back: six processes share a machine's memory
        import ctypes
        ctypes.CDLL("libc.so.6").malloc_trim(0)
    except OSError:
        pass
    if lead:
        print("data: %d sentences, %d documents, %d held-out documents, vocab %d; %d processes x %d threads, "
              "%d windows a step each; torch %s" % (len(sent), len(docs), len(held), vocab, a.procs, a.threads,
                                                   a.batch, torch.__version__), flush=True)
    model = fresh_encoder(a, vocab)
    torch.manual_seed(a.seed * 1000 + rank)  # dropout differs between processes
    if a.init:
        model.load_state_dict(torch.load(a.init)["state"])
    opt = torch.optim.AdamW(model.parameters(), lr=a.lr, weight_decay=0.01)
    step, seen = 0, 0
    if a.resume:
        st = torch.load(a.state)
        if st.get("cfg", model.cfg) != model.cfg:  # the window is not in the weights' shapes
            sys.exit("train: %s was trained with %s, not %s" % (a.state, st["cfg"], model.cfg))
        model.load_state_dict(st["state"])
        opt.load_state_dict(st["opt"])
        step, seen = st["step"], st["seen"]
        rnd.setstate(st["rnd"][rank])
        torch.set_rng_state(st["torch_rng"])
        if lead:
            print("resumed at step %d" % step, flush=True)
    elif lead:
        print("parameters: %d" % sum(p.numel() for p in model.parameters()), flush=True)
    net = nn.parallel.DistributedDataParallel(model) if a.procs > 1 else model
    lossf = nn.CrossEntropyLoss(ignore_index=-100)
    start = time.time()
    seen0 = seen
    last_log = start
    while step < a.steps:
        if a.procs > 1 and os.getppid() != a.parent:
            sys.exit("train: the parent process is gone; stopping (resume with --resume)")
        frac = step / a.steps
        lr = a.lr * min(1.0, (step + 1) / a.warmup) * max(0.02, 1 - frac)
        for g in opt.param_groups:
            g["lr"] = lr
        nd = (a.batch * 3) // 4 if frac >= a.sentence_share else 0
        ids, mask, types, lab = window_batch(docs, sent, nd, a.batch - nd, model.cfg["window"], rnd)
        logits = net(ids, mask, types)
        loss = lossf(logits.reshape(-1, logits.shape[-1]), lab.reshape(-1))
        opt.zero_grad()
        loss.backward()
        nn.utils.clip_grad_norm_(model.parameters(), 1.0)
        opt.step()
        step += 1
        seen += int(mask.sum()) * a.procs
        now = time.time()
        if lead and now - last_log > 30:
            print("step %d/%d  %.1f min  lr %.2e  loss %.4f  tokens %d  (%.0f tokens/s)"
                  % (step, a.steps, (now - start) / 60, lr, loss.item(), seen, (seen - seen0) / (now - start)), flush=True)
            last_log = now
        if step % a.save_every == 0 or step % a.eval_every == 0 or step == a.steps:
            if lead:
                st = {"cfg": model.cfg, "state": model.state_dict(), "opt": opt.state_dict(), "step": step,
                      "seen": seen, "torch_rng": torch.get_rng_state()}
                rs = [None] * a.procs
            else:
                st, rs = None, None
            # every process's sampler state goes into the checkpoint, so --resume continues the same stream
            if a.procs > 1:
                dist.gather_object(rnd.getstate(), rs, dst=0)
            else:
                rs = [rnd.getstate()]
            if lead:
                st["rnd"] = rs
                torch.save(st, a.state + ".tmp")
                os.replace(a.state + ".tmp", a.state)
                torch.save({"cfg": model.cfg, "state": model.state_dict()}, a.out)
                if step % a.eval_every == 0:
                    sc = evaluate(Windowed(model), held, 100)
                    print("step %d held-out (100 docs) F1: " % step
                          + "  ".join("%s %.3f" % (r[0], r[3]) for r in sc.table()), flush=True)
            if a.procs > 1:
                dist.barrier()
    if lead:
        torch.save({"cfg": model.cfg, "state": model.state_dict()}, a.out)
        print("trained %d steps, %d tokens; this run %.1f min on %d processes x %d threads"
              % (step, seen, (time.time() - start) / 60, a.procs, a.threads), flush=True)
        sc = evaluate(Windowed(model), held)
        print(metrics.format_table(sc.table(), "held-out synthetic documents"), flush=True)
    if a.procs > 1:
        dist.destroy_process_group()


if __name__ == "__main__":
    main()
