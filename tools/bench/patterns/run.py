#!/usr/bin/env python3
"""Throughput of the pattern detectors against python3's re, in one run.

Usage: tools/bench/patterns/run.py BUILD_DIR   (after building korvelin_bench_patterns)

Generates Turkish text of 1 MB and 10 MB (fixed seed), times our decoding plus all four
detectors (best of several runs) and Python reading the same file and running the same four
patterns the same way, and prints the ratio. Then compares our time on a text with 10,000
address cues that no terminator follows with a text of the same size without cues.
"""
import json
import os
import random
import re
import subprocess
import sys
import tempfile
import time

# The bounded address search of the differential test's oracle, the reference for ours.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tests", "detect"))
from patterns_oracle import bounded_address  # noqa: E402

DETECTORS = [
    (r"[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}", re.IGNORECASE, False, 0),
    (r"(?:\+?90\s?|0?\s?)?5\d{2}\s?\d{3}\s?\d{2}\s?\d{2}", 0, True, 10),
    (r"(?:Mah\.|Mahallesi|Sok\.|Sokak|Cad\.|Caddesi|Bulvarı).*?"
     r"(?:No\s?:\s?\d+|\b\d{5}\b|[İi]STANBUL|[Aa]NKARA|[İi]ZMİR|[Bb]ursa|[Aa]dana)",
     re.IGNORECASE | re.DOTALL, True, 0),
    (r"\b\d{1,2}[./-]\d{1,2}[./-]\d{2,4}\b|\b\d{1,2}\s(?:Ocak|Şubat|Mart|Nisan|Mayıs|"
     r"Haziran|Temmuz|Ağustos|Eylül|Ekim|Kasım|Aralık)\s\d{4}\b", re.IGNORECASE, True, 0),
]

WORDS = ("ve bir bu için ile olarak daha çok gibi sonra kadar şirket sözleşme taraflar madde "
         "müşteri hizmet ödeme tarihinde yapılacak işbu belge göre gerekli bilgi ağustos "
         "değişiklik güvenlik çalışan yönetim kurulu karar toplantı ürün fiyat teslim süre "
         "İstanbul'da Ankara'daki Ahmet Yılmaz Ayşe Demir Mehmet Öztürk Şule Çelik Gökhan "
         "Işık İlknur ığdır öğrenci üniversite müdürlüğü başvuru dilekçe numaralı").split()
ENTITIES = ["ahmet.yilmaz@ornek.com.tr", "0532 123 45 67", "+90 505 987 65 43",
            "Atatürk Mah. Gül Sok. No: 5 Kadıköy/İstanbul", "Deneme Caddesi 34710 Kadıköy",
            "12.05.2023", "15 Ocak 2023", "3 Mayıs 2021", "01/02/2024"]
# What only the identifier detectors find, for a second text that gives them work.
IDENTIFIERS = ["TCKN 10000000146", "TR33 0006 1005 1978 6457 8413 26", "VKN: 1234567890",
               "(0216) 555 33 44", "0 (533) 555 66 77", "444 55 55", "+49 30 5555 1234",
               "2024-05-17", "Haziran 2023", "9 Şub 2024", "21 Nisan", "March 2, 2023",
               "45.000 TL", "2024/123 Esas", "saat 14:30"]


def turkish_text(size, seed, entities=ENTITIES):
    rnd = random.Random(seed)
    parts, length = [], 0
    while length < size:
        sentence = [rnd.choice(WORDS) for _ in range(rnd.randint(6, 18))]
        if rnd.random() < 0.3:
            sentence.insert(rnd.randrange(len(sentence)), rnd.choice(entities))
        s = " ".join(sentence).capitalize() + (".\n" if rnd.random() < 0.2 else ". ")
        parts.append(s)
        length += len(s.encode("utf-8"))
    return "".join(parts).encode("utf-8")[:size].decode("utf-8", "ignore")


def python_records(k, pattern, strip, min_len, text):
    """Detector k's records over the text: its distinct matches long enough to keep."""
    matches = bounded_address(pattern, text) if k == 2 else pattern.finditer(text)
    records = 0
    for found in set(m.group() for m in matches):
        word = found.strip() if strip else found
        if len(word) >= min_len:
            records += 1
    return records


def python_detectors(path):
    compiled = [(re.compile(p, f), strip, n) for p, f, strip, n in DETECTORS]
    start = time.perf_counter()
    with open(path, encoding="utf-8") as f:
        text = f.read()
    records = sum(python_records(k, *c, text) for k, c in enumerate(compiled))
    return time.perf_counter() - start, records


def python_each(text, runs):
    """Each detector alone over the text already read, as ours are timed alone: (best
    seconds, records) per detector, in the order of DETECTORS."""
    out = []
    for k, (p, f, strip, min_len) in enumerate(DETECTORS):
        pattern = re.compile(p, f)
        best, records = float("inf"), 0
        for _ in range(runs):
            start = time.perf_counter()
            records = python_records(k, pattern, strip, min_len, text)
            best = min(best, time.perf_counter() - start)
        out.append((best, records))
    return out


def ours(binary, path, runs):
    """(seconds, records, stage seconds, stage records, [(detector, seconds, records)])."""
    out = subprocess.run([binary, path, str(runs)], check=True, capture_output=True, text=True)
    r = json.loads(out.stdout)
    each = [(d["name"], d["seconds"], d["records"]) for d in r["detectors"]]
    return r["seconds"], r["records"], r["stage_seconds"], r["stage_records"], each


def write(tmp, name, text):
    path = os.path.join(tmp, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    binary = os.path.join(build, "tools", "bench", "patterns", "korvelin_bench_patterns")
    print(f"cores (usable): {len(os.sched_getaffinity(0))}")
    with tempfile.TemporaryDirectory() as tmp:
        for mb in (1, 10):
            path = os.path.join(tmp, f"text_{mb}mb.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write(turkish_text(mb * 1_000_000, seed=mb))
            our_s, our_n, stage_s, stage_n, our_each = ours(binary, path, 5)
            py_s, py_n = min(python_detectors(path) for _ in range(2 if mb == 10 else 3))
            assert our_n == py_n, (our_n, py_n)
            print(f"{mb:>2} MB Turkish text: ours {our_s * 1000:8.1f} ms  python3 re "
                  f"{py_s * 1000:8.1f} ms  ratio {py_s / our_s:5.1f}x  ({our_n} records)")
            with open(path, encoding="utf-8") as f:
                py_each = python_each(f.read(), 2 if mb == 10 else 3)
            for (name, d_s, d_n), (p_s, p_n) in zip(our_each, py_each):
                assert d_n == p_n, (name, d_n, p_n)
                print(f"   {name:<8} alone: ours {d_s * 1000:8.2f} ms  python3 re {p_s * 1000:8.1f} ms  "
                      f"ratio {p_s / d_s:6.1f}x  ({d_n} records)")
            print(f"   identifier stage {stage_s * 1000:7.2f} ms = {stage_s / our_s * 100:4.1f}% of "
                  f"the four detectors (goal: at most 10%; {stage_n} records)")

        # The same 10 MB with the identifiers' kinds mixed in, so that the stage has work.
        path = write(tmp, "identifiers_10mb.txt",
                     turkish_text(10_000_000, seed=10, entities=ENTITIES + IDENTIFIERS))
        our_s, our_n, stage_s, stage_n, _ = ours(binary, path, 5)
        print(f"10 MB with identifiers: four detectors {our_s * 1000:8.1f} ms ({our_n} records); "
              f"identifier stage {stage_s * 1000:.2f} ms = {stage_s / our_s * 100:.1f}% "
              f"({stage_n} records)")

        # The stage's worst cases grow linearly: the same kinds of text at 1 and 4 times the
        # size take about 4 times as long.
        worst = {
            "one long digit run": lambda k: "7" * (250_000 * k),
            "11-digit runs": lambda k: "12345678901 " * (21_000 * k),
            "plus signs": lambda k: "+1 2 +90 (5 " * (21_000 * k),
            "brackets and dates": lambda k: "(0 21 Mart 2024-05 +44 (0) " * (9_000 * k),
        }
        for name, make in worst.items():
            small = ours(binary, write(tmp, "w1.txt", make(1)), 3)[2]
            large = ours(binary, write(tmp, "w4.txt", make(4)), 3)[2]
            print(f"stage worst case, {name}: {len(make(1)) / 1e6:.2f} M chars {small * 1000:.2f} "
                  f"ms, 4x the size {large * 1000:.2f} ms, ratio {large / small:.2f} (linear: 4)")

        # 10,000 cues that no terminator follows (one terminator stands before them, so the
        # address search does run), against a text of the same size without cues.
        head = "Merkez: Gül Sok. No: 5. "
        filler = "Bu metinde hiçbir adres sonu geçmiyor, yalnızca sokak adları var. "
        cue_text = head + "".join(f"Atatürk Mah. {filler}" for _ in range(10_000))
        plain_text = head + "".join(f"Atatürk Meh. {filler}" for _ in range(10_000))
        assert len(cue_text) == len(plain_text)
        # The same cues with a terminator at the very end: each cue's search stops at the bound
        # of an address run instead of running on to that terminator.
        tail_text = cue_text + " 34000"
        times = {}
        for name, text in (("with cues", cue_text), ("without cues", plain_text),
                           ("terminator at the end", tail_text)):
            path = os.path.join(tmp, name.replace(" ", "_") + ".txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            times[name] = ours(binary, path, 5)[0]
        print(f"{len(cue_text) / 1e6:.2f} M characters, 10,000 cues without terminator: "
              f"{times['with cues'] * 1000:.1f} ms; without cues: "
              f"{times['without cues'] * 1000:.1f} ms; ratio "
              f"{times['with cues'] / times['without cues']:.2f}x; the same with a terminator at "
              f"the end: {times['terminator at the end'] * 1000:.1f} ms, ratio "
              f"{times['terminator at the end'] / times['without cues']:.2f}x")


main()
