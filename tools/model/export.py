#!/usr/bin/python3
"""Exports work/model.pt to resources/benim_modelim/model_merged.onnx and writes config.json:
  export.py [--outside-offset X] [model.pt ...]
Several checkpoints of one shape are exported as one graph that averages their scores; X is
added to the outside label's score of every word that starts with a capital letter (see
model.Windowed; 0 by default)."""
import argparse
import json
import os

from model import LABELS, capital_table, continuation_table, export, load_checkpoints

HERE = os.path.dirname(os.path.abspath(__file__))
DEST = os.path.join(HERE, "..", "..", "resources", "benim_modelim")

ap = argparse.ArgumentParser()
ap.add_argument("--outside-offset", type=float, default=0.0)
ap.add_argument("checkpoints", nargs="*", default=[os.path.join(HERE, "work", "model.pt")])
a = ap.parse_args()
m = load_checkpoints(a.checkpoints)
cfg = m.cfg
tokenizer = os.path.join(DEST, "tokenizer.json")
export(m, os.path.join(DEST, "model_merged.onnx"), continuation_table(tokenizer), a.outside_offset,
       capital_table(tokenizer))
config = {
    "model_type": "korvelin-encoder",
    "window": cfg["window"], "window_stride": cfg["stride"], "word_level_labels": True,
    "architectures": ["KorvelinTokenClassifier"],
    "hidden_size": cfg["h"], "num_hidden_layers": cfg["layers"], "num_attention_heads": cfg["heads"],
    "intermediate_size": cfg["ffn"], "max_position_embeddings": 512, "vocab_size": cfg["vocab"],
    "ensemble_members": cfg.get("members", 1),
    "capital_word_outside_score_offset": a.outside_offset,
    "id2label": {str(i): l for i, l in enumerate(LABELS)},
    "label2id": {l: i for i, l in enumerate(LABELS)},
}
with open(os.path.join(DEST, "config.json"), "w", encoding="utf-8") as f:
    json.dump(config, f, indent=2, ensure_ascii=False)
    f.write("\n")
print("exported", os.path.getsize(os.path.join(DEST, "model_merged.onnx")), "bytes")
