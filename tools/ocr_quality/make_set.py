#!/usr/bin/python3
"""Makes the scanned test set: text PDFs of generated Turkish documents, their pages rendered
at 300 and 200 dpi, a clean and a noisy variant of each (noise, a slight rotation, JPEG),
each wrapped as an image-only PDF, plus one long noisy scan for end-to-end timing.

Usage: make_set.py OUT_DIR [--seed N] [--docs N] [--long-pages N]
Writes OUT_DIR/manifest.json, which the scorer reads.
"""

import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus  # noqa: E402
import textpdf  # noqa: E402

VARIANTS = [("clean", 300), ("clean", 200), ("noisy", 300), ("noisy", 200)]


def render(pdf, dpi, tmp):
    """The PDF's pages as grey images at dpi."""
    pattern = os.path.join(tmp, f"r{dpi}-%d.png")
    r = subprocess.run(["mutool", "draw", "-r", str(dpi), "-c", "gray", "-o", pattern, pdf], capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"mutool draw {pdf}: {r.stderr}")
    files = sorted(glob.glob(os.path.join(tmp, f"r{dpi}-*.png")), key=lambda p: int(p.rsplit("-", 1)[1][:-4]))
    pages = [Image.open(f).convert("L") for f in files]
    for f in files:
        os.remove(f)
    return pages


def degrade(img, rng):
    """A scanner's page: slight skew, grey paper, optical blur, sensor noise and specks."""
    angle = rng.uniform(0.5, 1.5) * rng.choice([-1.0, 1.0])
    img = img.rotate(angle, resample=Image.BICUBIC, fillcolor=255)
    img = img.filter(ImageFilter.GaussianBlur(radius=rng.uniform(0.4, 0.7)))
    a = np.asarray(img, dtype=np.float32)
    paper, ink = rng.uniform(225, 240), rng.uniform(25, 50)
    a = ink + (paper - ink) * (a / 255.0)
    a += rng.normal(0.0, rng.uniform(9.0, 13.0), a.shape)
    specks = rng.random(a.shape) < 0.0008
    a[specks] = rng.uniform(0, 90, int(specks.sum()))
    return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8)), angle


def save_page(img, dpi, noisy, rng, path):
    if noisy:
        img.save(path, "JPEG", quality=int(rng.integers(35, 56)), dpi=(dpi, dpi))
    else:
        img.save(path, "PNG", dpi=(dpi, dpi))


def wrap(images, out):
    subprocess.run(["img2pdf", "-o", out] + images, check=True)


def text_pdf(doc, path):
    w = textpdf.Writer()
    words = textpdf.layout(w, doc.paragraphs, doc.family)
    w.save(path)
    return " ".join(words), len(w.pages)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--seed", type=int, default=1913)
    ap.add_argument("--docs", type=int, default=7)
    ap.add_argument("--long-pages", type=int, default=20)
    args = ap.parse_args()
    out = os.path.abspath(args.out)
    for sub in ("text", "scan", "long", "img"):
        os.makedirs(os.path.join(out, sub), exist_ok=True)
    rng = np.random.default_rng(args.seed)
    manifest = {"seed": args.seed, "docs": [], "scans": []}
    with tempfile.TemporaryDirectory() as tmp:
        for i, doc in enumerate(corpus.documents(args.seed, args.docs)):
            name = f"{i + 1:02d}_{doc.kind}"
            pdf = os.path.join(out, "text", name + ".pdf")
            truth, pages = text_pdf(doc, pdf)
            if pages != 1:
                sys.exit(f"{name} does not fit on one page")
            manifest["docs"].append(
                {"id": name, "kind": doc.kind, "pages": pages, "text_pdf": pdf, "truth": truth,
                 "entities": doc.entities}
            )
            for variant, dpi in VARIANTS:
                images = []
                for p, img in enumerate(render(pdf, dpi, tmp)):
                    if variant == "noisy":
                        img, angle = degrade(img, rng)
                    path = os.path.join(out, "img", f"{name}_{variant}{dpi}_{p + 1}.{'jpg' if variant == 'noisy' else 'png'}")
                    save_page(img, dpi, variant == "noisy", rng, path)
                    images.append(path)
                scan = os.path.join(out, "scan", f"{name}_{variant}{dpi}.pdf")
                wrap(images, scan)
                manifest["scans"].append({"doc": name, "variant": variant, "dpi": dpi, "pdf": scan, "pages": pages})
        # The long scan: other documents, one page each, noisy 300 dpi.
        w = textpdf.Writer()
        long_docs = corpus.documents(args.seed + 1, args.long_pages)
        truths = [" ".join(textpdf.layout(w, doc.paragraphs, doc.family)) for doc in long_docs]
        if len(w.pages) != len(long_docs):
            sys.exit("a document of the long scan does not fit on one page")
        long_text = os.path.join(out, "long", "metin_20_sayfa.pdf")
        w.save(long_text)
        images = []
        for p, img in enumerate(render(long_text, 300, tmp)):
            img, _ = degrade(img, rng)
            path = os.path.join(out, "img", f"long_{p + 1:02d}.jpg")
            save_page(img, 300, True, rng, path)
            images.append(path)
        long_pdf = os.path.join(out, "long", "tarama_20_sayfa.pdf")
        wrap(images, long_pdf)
        entities = []
        for doc in long_docs:
            entities.extend(e for e in doc.entities if e not in entities)
        manifest["long"] = {"pdf": long_pdf, "text_pdf": long_text, "pages": len(images), "truth": " ".join(truths),
                            "entities": entities}
    with open(os.path.join(out, "manifest.json"), "w", encoding="utf-8") as fh:
        json.dump(manifest, fh, ensure_ascii=False, indent=1)
    print(f"{len(manifest['scans'])} scans, {sum(s['pages'] for s in manifest['scans'])} pages; long scan {len(images)} pages")


if __name__ == "__main__":
    main()
