#!/usr/bin/python3
"""Runs the product over the scanned test set and writes the quality and speed tables.

Usage: quality.py BUILD_DIR SET_DIR WORK_DIR RESULTS_MD [--speed-runs N] [--stand-in] [--settings MD]

The OCR text comes from BUILD_DIR's korvelin_ocr_text (the mask command's own extraction,
OCR included) and the masked text from `korvelin mask` on each scan. --stand-in reads the
scans with the tesseract command line instead and masks a text PDF of that text: a way to
try the set before the product reads scans, never the figures to report.
"""

import argparse
import collections
import concurrent.futures
import json
import os
import shutil
import statistics
import subprocess
import sys
import resource
import tempfile
import time

from PIL import Image, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import score  # noqa: E402
import textpdf  # noqa: E402

KINDS = ["person", "organisation", "place", "phone", "email", "date", "address", "identifier"]
KIND_NAMES = {
    "person": "persons", "organisation": "organisations", "place": "places", "phone": "mobile phones",
    "email": "e-mails", "date": "dates", "address": "street addresses", "identifier": "T.C. kimlik / IBAN",
}
VARIANTS = [("clean", 300), ("clean", 200), ("noisy", 300), ("noisy", 200)]
GOALS = {"clean": 0.02, "noisy": 0.05}
# The speed table's two pinnings, run in turn (one, many, one, many...) so that a machine whose
# speed drifts moves both alike; --one-core / --many-cores change them.
ONE_CORE = "0"
MANY_CORES = "0-3"


def find_tool(build, name):
    for root, _, files in os.walk(build):
        if name in files and os.access(os.path.join(root, name), os.X_OK):
            return os.path.join(root, name)
    sys.exit(f"{name} not found under {build}: build the project first")


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def pdf_text(pdf):
    r = run(["mutool", "draw", "-F", "txt", pdf])
    if r.returncode != 0:
        raise RuntimeError(f"mutool could not read {pdf}: {r.stderr.strip()}")
    return r.stdout


class Product:
    def __init__(self, build):
        self.korvelin = find_tool(build, "korvelin")
        self.ocr_tool = find_tool(build, "korvelin_ocr_text")
        self.label = "product: korvelin_ocr_text and korvelin mask"

    def ocr(self, pdf, cores=None):
        r = run(_pin(cores) + [self.ocr_tool, pdf])
        if r.returncode != 0:
            raise RuntimeError(f"korvelin_ocr_text {pdf}: {r.returncode} {r.stderr.strip()[-400:]}")
        return r.stdout

    def mask(self, pdf, workdir, cores=None):
        """The masked PDF's text, or None when mask wrote no masked PDF."""
        return mask_copy(self.korvelin, pdf, workdir, cores)


def tesseract_text(pdf, lang="tur", psm=3, dpi=300, cores=None, options=()):
    """The tesseract command line over the PDF's pages rendered grey at dpi, one line feed per page.
    options are tesseract -c settings, except median=N: an N×N median filter on the page first."""
    pages = []
    tmp = tempfile.mkdtemp(prefix="ocrq-")
    try:
        r = run(["mutool", "draw", "-r", str(dpi), "-c", "gray", "-o", os.path.join(tmp, "p%d.png"), pdf])
        if r.returncode != 0:
            raise RuntimeError(f"mutool draw {pdf}: {r.stderr.strip()}")
        median = [int(o.split("=")[1]) for o in options if o.startswith("median=")]
        passed = [o for o in options if not o.startswith("median=")]
        for n in range(1, len(os.listdir(tmp)) + 1):
            page = os.path.join(tmp, f"p{n}.png")
            if median:
                # A median filter before recognition: takes out specks and sensor noise.
                Image.open(page).filter(ImageFilter.MedianFilter(median[0])).save(page, dpi=(dpi, dpi))
            r = run(_pin(cores) + ["tesseract", page, "-", "-l", lang, "--psm", str(psm)]
                    + [a for o in passed for a in ("-c", o)],
                    env=dict(os.environ, OMP_THREAD_LIMIT="1"))
            if r.returncode != 0:
                raise RuntimeError(f"tesseract {pdf}: {r.stderr.strip()}")
            pages.append(r.stdout.strip())
    finally:
        shutil.rmtree(tmp)
    return "\n".join(pages)


class StandIn(Product):
    """The tesseract command line at the product's settings (300 dpi grey, Turkish)."""

    def __init__(self, build):
        self.korvelin = find_tool(build, "korvelin")
        self.label = "STAND-IN: tesseract command line, masked through a text PDF of its text"

    def ocr(self, pdf, cores=None):
        return tesseract_text(pdf, cores=cores)

    def mask(self, pdf, workdir, cores=None):
        text = self.ocr(pdf, cores)
        w = textpdf.Writer()
        textpdf.layout(w, [("line", line) for line in text.splitlines() if line.strip()], "sans")
        src = os.path.join(workdir, os.path.basename(pdf))
        os.makedirs(workdir, exist_ok=True)
        w.save(src)
        return mask_copy(self.korvelin, src, workdir, cores)


def _pin(cores):
    return ["taskset", "-c", cores] if cores else []


def mask_copy(korvelin, pdf, workdir, cores=None):
    os.makedirs(workdir, exist_ok=True)
    src = os.path.join(workdir, os.path.basename(pdf))
    if os.path.abspath(src) != os.path.abspath(pdf):
        shutil.copyfile(pdf, src)
    masked = src[:-4] + "_masked.pdf"
    if os.path.exists(masked):
        os.remove(masked)
    r = run(_pin(cores) + [korvelin, "mask", src], env=dict(os.environ, KORVELIN_CONSOLE="1"), stdin=subprocess.DEVNULL)
    if not os.path.exists(masked):
        return None, (r.stderr or r.stdout).strip()
    return pdf_text(masked), (r.stderr or r.stdout).strip()


def pct(x, digits=1):
    return "–" if x is None else f"{100 * x:.{digits}f} %"


def entity_shares(docs, texts, test=score.readable):
    """Per kind: (entities, share of them for which test fails in the texts); texts maps doc id ->
    text, or None where there is none (every entity counted as failing)."""
    out = {}
    for kind in KINDS:
        n = gone = 0
        for d in docs:
            t = texts.get(d["id"])
            for k, v in d["entities"]:
                if k != kind:
                    continue
                n += 1
                if t is not None and not test(v, t, k):
                    gone += 1
        out[kind] = (n, gone / n if n else None)
    return out


def leaks(docs, texts, limit=40):
    rows = []
    for d in docs:
        t = texts.get(d["id"])
        for k, v in d["entities"]:
            if t is None or score.readable(v, t, k):
                rows.append((d["id"], k, v))
    return rows[:limit], len(rows)


def _children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def timed_pair(one_fn, many_fn, runs):
    """Runs one_fn and many_fn in turn, runs times each, after one unmeasured run of each. Returns
    (one, many, ratios): one and many are lists of (wall, cpu) seconds, ratios one/many wall per
    pair. CPU is the children's user + system time, so the functions must run one process at a
    time from this thread."""
    one_fn()
    many_fn()
    one, many = [], []
    for _ in range(runs):
        for fn, into in ((one_fn, one), (many_fn, many)):
            c0, t0 = _children_cpu(), time.perf_counter()
            fn()
            into.append((time.perf_counter() - t0, _children_cpu() - c0))
    return one, many, [a[0] / b[0] for a, b in zip(one, many)]


def spread(values):
    return statistics.median(values), min(values), max(values)


def _cpu_list(text):
    cpus = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        cpus.extend(range(int(lo), int(hi or lo) + 1))
    return cpus


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("set")
    ap.add_argument("work")
    ap.add_argument("results")
    ap.add_argument("--speed-runs", type=int, default=3)
    ap.add_argument("--stand-in", action="store_true")
    ap.add_argument("--settings", help="the table written by sweep.py, to add")
    ap.add_argument("--one-core", default=ONE_CORE, help=f"taskset list of the 1-core runs (default {ONE_CORE})")
    ap.add_argument("--many-cores", default=MANY_CORES, help=f"taskset list of the many-core runs (default {MANY_CORES})")
    args = ap.parse_args()
    engine = (StandIn if args.stand_in else Product)(os.path.abspath(args.build))
    manifest = json.load(open(os.path.join(args.set, "manifest.json"), encoding="utf-8"))
    docs = {d["id"]: d for d in manifest["docs"]}
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    jobs = len(os.sched_getaffinity(0))
    t_start = time.time()

    # OCR text and masked text of every scan, and the masked text of every text PDF.
    def one_scan(s):
        key = f"{s['doc']}_{s['variant']}{s['dpi']}"
        ocr = engine.ocr(s["pdf"])
        masked, msg = engine.mask(s["pdf"], os.path.join(work, "mask", key))
        with open(os.path.join(work, key + ".ocr.txt"), "w", encoding="utf-8") as fh:
            fh.write(ocr)
        return s, ocr, masked, msg

    def one_text(d):
        masked, msg = mask_copy(engine.korvelin, d["text_pdf"], os.path.join(work, "mask", d["id"] + "_text"))
        return d, masked, msg

    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        text_jobs = [pool.submit(one_text, d) for d in manifest["docs"]]
        for s, ocr, masked, msg in pool.map(one_scan, manifest["scans"]):
            results[(s["variant"], s["dpi"], s["doc"])] = (ocr, masked, msg)
        text_masked = {}
        for f in text_jobs:
            d, masked, msg = f.result()
            text_masked[d["id"]] = masked
    t_quality = time.time() - t_start

    # Character error rate and Turkish letters per variant.
    tallies, worst, notes = {}, {}, []
    for variant, dpi in VARIANTS:
        t = score.Tally()
        worst[(variant, dpi)] = max(
            (t.add(docs[doc]["truth"], ocr), doc) for (v, p, doc), (ocr, _, _) in results.items() if (v, p) == (variant, dpi)
        )
        tallies[(variant, dpi)] = t
    noisy = score.Tally()
    for (v, p, doc), (ocr, _, _) in results.items():
        if v == "noisy":
            noisy.add(docs[doc]["truth"], ocr)

    # The long scan: its OCR text scored too, then the speed runs.
    long = manifest["long"]
    long_ocr = engine.ocr(long["pdf"])
    long_tally = score.Tally()
    long_tally.add(long["truth"], long_ocr)
    long_masked, long_msg = engine.mask(long["pdf"], os.path.join(work, "mask", "long"))
    speed = {}
    if args.speed_runs > 0:
        one, many = args.one_core, args.many_cores
        speed["ocr"] = timed_pair(lambda: engine.ocr(long["pdf"], one), lambda: engine.ocr(long["pdf"], many), args.speed_runs)
        speed["mask"] = timed_pair(
            lambda: engine.mask(long["pdf"], os.path.join(work, "speed"), one),
            lambda: engine.mask(long["pdf"], os.path.join(work, "speed"), many),
            args.speed_runs,
        )
        speed["text"] = timed_pair(
            lambda: mask_copy(engine.korvelin, long["text_pdf"], os.path.join(work, "speed-text"), one),
            lambda: mask_copy(engine.korvelin, long["text_pdf"], os.path.join(work, "speed-text"), many),
            args.speed_runs,
        )

    # The tables.
    L = []
    L.append("# OCR quality and speed on the scanned test set\n")
    L.append(f"Written by `tools/ocr_quality/run` ({engine.label}). Seed {manifest['seed']}; "
             f"{len(manifest['docs'])} documents (letter, contract, court decision, medical report, bank letter, "
             f"participant list, e-mail), each scanned in {len(VARIANTS)} variants: {len(manifest['scans'])} one-page "
             f"image-only PDFs; plus a {long['pages']}-page noisy 300 dpi scan of other documents. Quality runs took "
             f"{t_quality:.0f} s with {jobs} jobs.\n")
    L.append("## Character error rate\n")
    L.append("Levenshtein distance over code points after each whitespace run is made one blank, "
             "divided by the source's characters.\n")
    L.append("| variant | pages | source chars | errors | CER | worst page | goal | met |")
    L.append("|---|---|---|---|---|---|---|---|")

    def cer_row(name, t, pages, worst_page, goal):
        met = "yes" if t.cer() <= goal else "**no**"
        L.append(f"| {name} | {pages} | {t.chars} | {t.errors} | {pct(t.cer(), 2)} | {worst_page} | ≤ {pct(goal, 0)} | {met} |")

    for variant, dpi in VARIANTS:
        w = worst[(variant, dpi)]
        cer_row(f"{variant} {dpi} dpi", tallies[(variant, dpi)], len(docs), f"{pct(w[0], 2)} ({w[1]})", GOALS[variant])
    cer_row("noisy, both dpi", noisy, 2 * len(docs), "", GOALS["noisy"])
    cer_row(f"long scan (noisy 300 dpi)", long_tally, long["pages"], "", GOALS["noisy"])
    L.append("")
    L.append("## Turkish letters\n")
    L.append("Recall: the share of the source's letter that the alignment pairs with the same letter.\n")
    head = " | ".join(f"{v} {p}" for v, p in VARIANTS)
    L.append(f"| letter | in source | {head} | misread as (all variants) |")
    L.append("|---|---|" + "---|" * len(VARIANTS) + "---|")
    for c in score.TURKISH_LETTERS:
        became = sum((tallies[k].became[c] for k in tallies), start=collections.Counter())
        mis = ", ".join(f"{g} ×{n}" for g, n in became.most_common(3)) or "–"
        cells = " | ".join(pct(tallies[k].recall(c)) for k in tallies)
        L.append(f"| {c} | {tallies[(VARIANTS[0])].letters[c]} | {cells} | {mis} |")
    L.append("")
    L.append("## Entities masked\n")
    L.append("An entity counts as masked when its string can no longer be read in the masked PDF's text "
             "(`mutool draw -F txt`): neither it nor a copy with one edit in eight characters is there "
             "(numbers compared without blanks, dates exactly). `text layer` masks the source text PDF: what "
             "the detectors find when no OCR is involved. `intact in OCR text` is the share that the OCR output "
             "of the clean 300 dpi and of the noisy scans holds exactly as written (letter case "
             "aside): what the model and the patterns get to see.\n")
    cols = ["text layer"] + [f"{v} {p}" for v, p in VARIANTS]
    L.append(f"| kind | entities | intact in OCR text: clean 300 / noisy | masked: {' | '.join(cols)} |")
    L.append("|---|---|---|" + "---|" * len(cols))
    doc_list = list(docs.values())
    shares = {"text layer": entity_shares(doc_list, text_masked)}
    ocr_seen = {}
    for v, p in VARIANTS:
        shares[f"{v} {p}"] = entity_shares(doc_list, {doc: r[1] for (vv, pp, doc), r in results.items() if (vv, pp) == (v, p)})
        ocr_seen[(v, p)] = entity_shares(
            doc_list, {doc: r[0] for (vv, pp, doc), r in results.items() if (vv, pp) == (v, p)}, score.intact
        )
    totals = {c: [0, 0] for c in cols}
    for kind in KINDS:
        n = shares["text layer"][kind][0]
        if not n:
            continue
        seen_clean = 1 - ocr_seen[("clean", 300)][kind][1]
        seen_noisy = 1 - (ocr_seen[("noisy", 300)][kind][1] + ocr_seen[("noisy", 200)][kind][1]) / 2
        cells = []
        for c in cols:
            s = shares[c][kind][1]
            totals[c][0] += n
            totals[c][1] += s * n
            cells.append(pct(s))
        L.append(f"| {KIND_NAMES[kind]} | {n} | {pct(seen_clean)} / {pct(seen_noisy)} | {' | '.join(cells)} |")
    L.append(f"| all | {totals['text layer'][0]} | | {' | '.join(pct(totals[c][1] / totals[c][0]) for c in cols)} |")
    long_share = entity_shares([{"id": "long", "entities": long["entities"]}], {"long": long_masked})
    n_long = sum(v[0] for v in long_share.values())
    gone_long = sum(v[0] * v[1] for v in long_share.values() if v[1] is not None)
    L.append(f"\nLong scan ({long['pages']} pages, noisy 300 dpi): {pct(gone_long / max(1, n_long))} of {n_long} entities masked"
             + ("" if long_masked is not None else f" (mask wrote no masked PDF: {long_msg[:200]})") + ".\n")
    missing = [(k, r[2]) for k, r in results.items() if r[1] is None]
    if missing:
        L.append(f"mask wrote no masked PDF for {len(missing)} scans; first message: `{missing[0][1][:300]}`\n")
    rows, total = leaks(doc_list, {doc: r[1] for (v, p, doc), r in results.items() if (v, p) == ("clean", 300)})
    L.append(f"Entities still readable in the masked text of the clean 300 dpi scans ({total}):\n")
    for doc, k, v in rows:
        L.append(f"- {doc}: {k} `{v}`")
    L.append("")
    if speed:
        pages = long["pages"]
        n_many = len(os.sched_getaffinity(0) & set(_cpu_list(args.many_cores)))
        L.append("## Speed\n")
        L.append(f"The {pages}-page scan, whole process timed from outside. 1 core = `taskset -c {args.one_core}`, "
                 f"{n_many} cores = `taskset -c {args.many_cores}`, run in turn (1, {n_many}, 1, {n_many}, ...) after one "
                 f"unmeasured run of each, on a shared machine. Medians of {args.speed_runs} runs (min–max); CPU is "
                 f"user + system. The ratio is taken pair by pair, its median shown. The text PDF row masks the same "
                 f"documents' text PDF ({pages} pages, no OCR) as the reference.\n")
        L.append(f"| what | 1 core: wall | 1 core: CPU | {n_many} cores: wall | {n_many} cores: CPU | wall 1 core / {n_many} cores |")
        L.append("|---|---|---|---|---|---|")
        for key, name in (("ocr", "OCR text (korvelin_ocr_text)"), ("mask", "mask, scan, end to end"), ("text", "mask, text PDF")):
            one, many, ratios = speed[key]
            cells = []
            for runs in (one, many):
                w, c = spread([r[0] for r in runs]), spread([r[1] for r in runs])
                cells.append(f"{w[0]:.1f} s ({w[1]:.1f}–{w[2]:.1f}); {w[0] / pages:.2f} s/page")
                cells.append(f"{c[0]:.1f} s")
            r = spread(ratios)
            L.append(f"| {name} | {' | '.join(cells)} | {r[0]:.2f} ({r[1]:.2f}–{r[2]:.2f}) |")
        for label, i in (("1 core", 0), (f"{n_many} cores", 1)):
            scan = statistics.median(r[0] for r in speed["mask"][i])
            text = statistics.median(r[0] for r in speed["text"][i])
            L.append(f"\nScan / text PDF mask time on {label}: {scan / text:.1f}×.")
        L.append("")
    if args.settings:
        L.append("## Tesseract settings compared (command line, not the product)\n")
        L.append("The same scans read by the `tesseract` command line over MuPDF's grey rendering, one setting "
                 "changed at a time: language data, page segmentation mode (3 automatic, 6 one block), render "
                 "resolution, and tesseract `-c` options. `intact`: the string as written is in the OCR text "
                 "(letter case aside), which is what the patterns need.\n")
        L.append(open(args.settings, encoding="utf-8").read())
    with open(args.results, "w", encoding="utf-8") as fh:
        fh.write("\n".join(L))
    print("\n".join(L))


if __name__ == "__main__":
    main()
