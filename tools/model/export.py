#!/usr/bin/python3
"""Exports work/model.pt to resources/benim_modelim/model_merged.onnx and writes config.json."""
import json
import os
import sys

import torch

from model import LABELS, Encoder, continuation_table, export

HERE = os.path.dirname(os.path.abspath(__file__))
DEST = os.path.join(HERE, "..", "..", "resources", "benim_modelim")

ck = torch.load(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "work", "model.pt"))
cfg = ck["cfg"]
m = Encoder(cfg["vocab"], h=cfg["h"], layers=cfg["layers"], heads=cfg["heads"], ffn=cfg["ffn"], drop=cfg["drop"],
            labels=cfg["labels"])
m.load_state_dict(ck["state"])
export(m, os.path.join(DEST, "model_merged.onnx"), continuation_table(os.path.join(DEST, "tokenizer.json")))
config = {
    "model_type": "korvelin-encoder",
    "window": 64, "window_stride": 48, "word_level_labels": True,
    "architectures": ["KorvelinTokenClassifier"],
    "hidden_size": cfg["h"], "num_hidden_layers": cfg["layers"], "num_attention_heads": cfg["heads"],
    "intermediate_size": cfg["ffn"], "max_position_embeddings": 512, "vocab_size": cfg["vocab"],
    "id2label": {str(i): l for i, l in enumerate(LABELS)},
    "label2id": {l: i for i, l in enumerate(LABELS)},
}
with open(os.path.join(DEST, "config.json"), "w", encoding="utf-8") as f:
    json.dump(config, f, indent=2, ensure_ascii=False)
    f.write("\n")
print("exported", os.path.getsize(os.path.join(DEST, "model_merged.onnx")), "bytes")
