#!/usr/bin/python3
"""Writes tests/detect/shipped_model_tokens.json: chunks of the hand-checked evaluation
text with the ids and code-point offsets that the reference tokenizers library gives for
the shipped tokenizer.json, so that a test can hold our own reader to them."""
import json
import os
import subprocess

import evaluate
import metrics

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "tests", "detect", "shipped_model_tokens.json")

docs = evaluate.parse_realistic(os.path.join(HERE, "eval", "realistic.txt"))
texts = [ch for _, text, _ in docs[::3] for _, ch in metrics.chunks(text)]
texts += ["", "\n", "ŞÜKRÜ ÖZTÜRK'ÜN İSTANBUL'DAKİ EVİ", "Iğdır'ın ılık ırmakları; İĞNE, iğne.",
          "Ağaç\u00a0evde \t sekme ve\u00adyumuşak tire", "😀 emoji ve 中文 karakterler, café", "a" * 150]
enc = evaluate.encode(texts, "fixture")
with open(OUT, "w", encoding="utf-8") as f:
    json.dump([{"text": t, "ids": e["ids"], "offsets": e["offsets"]} for t, e in zip(texts, enc)], f,
              ensure_ascii=False, separators=(",", ":"))
    f.write("\n")
print(len(texts), "cases,", os.path.getsize(OUT), "bytes")

# The hand-checked documents (office text and out-of-domain text) with the drafts a perfect
# model would give (gold spans merged and cut the product's way), for the test that scores
# the shipped model through the product's code.
CODES = {"PER": "KISI", "ORG": "KURUM", "LOC": "LOKASYON"}
for src, dst in (("realistic.txt", "shipped_model_realistic.json"), ("outofdomain.txt", "shipped_model_outofdomain.json")):
    out = []
    for name, text, ents in evaluate.parse_realistic(os.path.join(HERE, "eval", src)):
        gold = sorted({(text[s:e], CODES[t]) for s, e, t in metrics.gold_entities(text, ents)})
        out.append({"name": name, "text": text, "drafts": [list(g) for g in gold]})
    path = os.path.join(HERE, "..", "..", "tests", "detect", dst)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(out, f, ensure_ascii=False, indent=0)
        f.write("\n")
    print(len(out), "documents,", os.path.getsize(path), "bytes")
