"""A small token-classification transformer encoder, written by hand so that it traces
to plain ONNX with a dynamic sequence length of 1 to 512."""
import math

import torch
from torch import nn

LABELS = ["O", "B-PER", "I-PER", "B-ORG", "I-ORG", "B-LOC", "I-LOC"]
MAX_POS = 512


class Layer(nn.Module):
    def __init__(self, h, heads, ffn, drop):
        super().__init__()
        self.heads = heads
        self.qkv = nn.Linear(h, 3 * h)
        self.out = nn.Linear(h, h)
        self.ln1 = nn.LayerNorm(h)
        self.ff1 = nn.Linear(h, ffn)
        self.ff2 = nn.Linear(ffn, h)
        self.ln2 = nn.LayerNorm(h)
        self.drop = nn.Dropout(drop)

    def forward(self, x, bias):
        b = x.shape[0]
        h = x.shape[2]
        dh = h // self.heads
        q, k, v = self.qkv(x).chunk(3, dim=-1)
        q = q.reshape(b, -1, self.heads, dh).transpose(1, 2)
        k = k.reshape(b, -1, self.heads, dh).transpose(1, 2)
        v = v.reshape(b, -1, self.heads, dh).transpose(1, 2)
        att = torch.matmul(q, k.transpose(-1, -2)) * (1.0 / math.sqrt(dh)) + bias
        att = self.drop(torch.softmax(att, dim=-1))
        y = torch.matmul(att, v).transpose(1, 2).reshape(b, -1, h)
        x = self.ln1(x + self.drop(self.out(y)))
        x = self.ln2(x + self.drop(self.ff2(self.drop(nn.functional.gelu(self.ff1(x))))))
        return x


class Encoder(nn.Module):
    def __init__(self, vocab, h=192, layers=4, heads=4, ffn=768, drop=0.1, labels=len(LABELS)):
        super().__init__()
        self.cfg = dict(vocab=vocab, h=h, layers=layers, heads=heads, ffn=ffn, drop=drop, labels=labels)
        self.tok = nn.Embedding(vocab, h)
        self.pos = nn.Embedding(MAX_POS, h)
        self.typ = nn.Embedding(2, h)
        self.ln = nn.LayerNorm(h)
        self.drop = nn.Dropout(drop)
        self.layers = nn.ModuleList([Layer(h, heads, ffn, drop) for _ in range(layers)])
        self.cls = nn.Linear(h, labels)
        self.register_buffer("pos_ids", torch.arange(MAX_POS).unsqueeze(0), persistent=False)

    def forward(self, input_ids, attention_mask, token_type_ids):
        n = input_ids.shape[1]
        x = self.tok(input_ids) + self.pos(self.pos_ids[:, :n]) + self.typ(token_type_ids)
        x = self.drop(self.ln(x))
        bias = (1.0 - attention_mask.to(x.dtype)).unsqueeze(1).unsqueeze(2) * -10000.0
        for layer in self.layers:
            x = layer(x, bias)
        return self.cls(x)


def export(model, path):
    model.eval()
    n = 16
    ids = torch.ones(1, n, dtype=torch.int64)
    mask = torch.ones(1, n, dtype=torch.int64)
    types = torch.zeros(1, n, dtype=torch.int64)
    axes = {"input_ids": {0: "batch", 1: "sequence"}, "attention_mask": {0: "batch", 1: "sequence"},
            "token_type_ids": {0: "batch", 1: "sequence"}, "logits": {0: "batch", 1: "sequence"}}
    with torch.no_grad():
        torch.onnx.export(model, (ids, mask, types), path, input_names=["input_ids", "attention_mask", "token_type_ids"],
                          output_names=["logits"], dynamic_axes=axes, opset_version=14, do_constant_folding=True)
