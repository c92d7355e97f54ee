#!/usr/bin/python3
"""Runs the exported model in ONNX Runtime (through work/ort_check) and in PyTorch on the
same ids and compares the scores; also times a 512-position run on one thread.
  check_export.py <model.onnx> <model.pt>[,<model.pt> ...] [runs] [--int8]

The PyTorch side reads every chunk through all 11 full windows, so the lengths below
(1, the edges of one, two and the last window, 512) check that the exported graph's
run-time window count and length give the same scores as that layout. With --int8 (a
model written by quantize.py) the scores may move by the quantization error: then only
the shapes are checked and how many positions change their label is reported."""
import json
import os
import random
import subprocess
import sys

import torch

from model import Windowed, capital_table, continuation_table, load_checkpoints

HERE = os.path.dirname(os.path.abspath(__file__))
args = [a for a in sys.argv[1:] if a != "--int8"]
int8 = "--int8" in sys.argv[1:]
onnx_path = args[0]
enc = load_checkpoints(args[1].split(","))
runs = int(args[2]) if len(args) > 2 else 30
c = enc.cfg
TOKENIZER = os.path.join(HERE, "..", "..", "resources", "benim_modelim", "tokenizer.json")
# The offset of the outside label's score that the export put into the graph (config.json beside it).
config = os.path.join(os.path.dirname(os.path.abspath(onnx_path)), "config.json")
offset = json.load(open(config, encoding="utf-8")).get("capital_word_outside_score_offset", 0.0) \
    if os.path.exists(config) else 0.0
m = Windowed(enc, continuation_table(TOKENIZER), every_window=True, outside_offset=offset,
             capital=capital_table(TOKENIZER))
m.eval()
torch.set_num_threads(1)
r = random.Random(0)
changed = total = 0
for n in (1, 8, 9, 37, 56, 57, 63, 64, 65, 104, 105, 487, 488, 511, 512):
    ids = [2] + [r.randrange(5, c["vocab"]) for _ in range(n - 1)]
    path = os.path.join(HERE, "work", "ids.txt")
    open(path, "w").write(" ".join(map(str, ids)))
    res = subprocess.run([os.path.join(HERE, "work", "ort_check"), onnx_path, path, str(runs if n == 512 else 0)],
                         capture_output=True, text=True, check=True)
    lines = res.stdout.split()
    shape = tuple(int(x) for x in lines[:3])
    ort = torch.tensor([float(x) for x in lines[3:]]).reshape(shape)
    t = torch.tensor([ids])
    with torch.no_grad():
        ref = m(t, torch.ones_like(t), torch.zeros_like(t))
    diff = (ort - ref).abs().max().item()
    differ = int((ort.argmax(-1) != ref.argmax(-1)).sum())
    changed, total = changed + differ, total + n
    print("n=%d shape %s max |onnx - torch| %.2e, labels that differ: %d" % (n, shape, diff, differ))
    if res.stderr.strip():
        print(res.stderr.strip())
    assert shape == (1, n, c["labels"]) and (int8 or (diff < 1e-3 and differ == 0))
if int8:
    print("int8: %d of %d positions of random ids change their label" % (changed, total))
