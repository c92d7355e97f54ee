#!/usr/bin/python3
"""Compares tesseract settings on the scanned test set: language data, page segmentation mode
and render resolution, with the command line (not the product), to find what the product's
OCR should use.

Usage: sweep.py SET_DIR OUT_MD [LANG:PSM:DPI[:NAME=VALUE,...] ...] [--only VARIANT]
(the NAME=VALUE pairs are tesseract -c options, e.g. thresholding_method=2, or median=N for an
N×N median filter on the rendered page; Latin is the script model of tesseract-ocr-script-latn)
"""

import concurrent.futures
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quality  # noqa: E402
import score  # noqa: E402

DEFAULT = ["tur:3:300", "tur+eng:3:300", "eng+tur:3:300", "tur+eng:6:300", "tur+eng:3:400",
           "tur+eng:3:300:thresholding_method=2", "tur:3:300:median=3", "tur+eng:3:300:median=3",
           "Latin:3:300", "Latin:3:300:median=3", "tur+Latin:3:300:median=3"]


def main():
    set_dir, out = sys.argv[1], sys.argv[2]
    args = sys.argv[3:]
    only = None
    if "--only" in args:
        only = args[args.index("--only") + 1]
        args = args[: args.index("--only")] + args[args.index("--only") + 2 :]
    configs = args or DEFAULT
    manifest = json.load(open(os.path.join(set_dir, "manifest.json"), encoding="utf-8"))
    docs = {d["id"]: d for d in manifest["docs"]}
    jobs = len(os.sched_getaffinity(0))
    scans = [s for s in manifest["scans"] if only in (None, f"{s['variant']}{s['dpi']}")]
    variants = [v for v in quality.VARIANTS if any((s["variant"], s["dpi"]) == v for s in scans)]
    head = " | ".join(f"CER {v} {p}" for v, p in variants)
    lines = [
        f"| settings (lang:psm:dpi:options) | {head} | Turkish letter recall, lowest (clean 300 / noisy) | "
        "e-mails intact | phones intact |",
        "|---|" + "---|" * len(variants) + "---|---|---|",
    ]
    for config in configs:
        lang, psm, dpi, *opts = config.split(":")
        opts = opts[0].split(",") if opts else []
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            texts = list(pool.map(lambda s: quality.tesseract_text(s["pdf"], lang, int(psm), int(dpi), options=opts), scans))
        tallies, seen = {}, {"email": [0, 0], "phone": [0, 0]}
        for s, text in zip(scans, texts):
            doc = docs[s["doc"]]
            tallies.setdefault((s["variant"], s["dpi"]), score.Tally()).add(doc["truth"], text)
            for kind, value in doc["entities"]:
                if kind in seen:
                    seen[kind][0] += 1
                    seen[kind][1] += score.intact(value, text, kind)
        cers = " | ".join(quality.pct(tallies[v].cer(), 2) for v in variants)
        lows = []
        for group in (("clean", 300), ("noisy", 300), ("noisy", 200)):
            if group in tallies:
                t = tallies[group]
                low = min((c for c in score.TURKISH_LETTERS if t.letters[c]), key=t.recall)
                lows.append(f"{group[0]} {group[1]}: {low} {quality.pct(t.recall(low))}")
        lines.append(
            f"| {config} | {cers} | {'; '.join(lows)} | "
            f"{quality.pct(seen['email'][1] / seen['email'][0])} | {quality.pct(seen['phone'][1] / seen['phone'][0])} |"
        )
        print(lines[-1], flush=True)
    with open(out, "w", encoding="utf-8") as fh:
        fh.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
