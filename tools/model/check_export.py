#!/usr/bin/python3
"""Runs the exported model in ONNX Runtime (through work/ort_check) and in PyTorch on the
same ids and compares the scores; also times a 512-position run on one thread, and checks
that 1 and 512 positions both run."""
import os
import random
import subprocess
import sys

import torch

from model import Encoder, Windowed, continuation_table

HERE = os.path.dirname(os.path.abspath(__file__))
onnx_path = sys.argv[1]
ck = torch.load(sys.argv[2])
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 30
c = ck["cfg"]
TOKENIZER = os.path.join(HERE, "..", "..", "resources", "benim_modelim", "tokenizer.json")
m = Windowed(Encoder(c["vocab"], h=c["h"], layers=c["layers"], heads=c["heads"], ffn=c["ffn"], labels=c["labels"]),
             continuation_table(TOKENIZER))
m.enc.load_state_dict(ck["state"])
m.eval()
torch.set_num_threads(1)
r = random.Random(0)
for n in (1, 37, 512):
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
    same = bool((ort.argmax(-1) == ref.argmax(-1)).all())
    print("n=%d shape %s max |onnx - torch| %.2e, same classes: %s" % (n, shape, diff, same))
    if res.stderr.strip():
        print(res.stderr.strip())
    assert shape == (1, n, c["labels"]) and diff < 1e-3 and same
