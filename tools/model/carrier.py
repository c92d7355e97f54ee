#!/usr/bin/python3
"""Collects Turkish carrier sentences from prose that Debian packages ship.

Sources (each kept whole on one side of the train/evaluation split):
  lo      libreoffice-help-tr (HTML help pages)            -> training
  mo      Turkish message catalogues of installed tools     -> training
  apache  apache2-doc's Turkish manual                      -> held-out evaluation only
  en      the English source strings of the same catalogues and the licence texts of
          base-files (/usr/share/common-licenses), and the
          catalogues' title-case labels (en_titles)         -> training (all-outside lines)
Writes work/carrier_<source>.txt, one sentence a line, deduplicated, sorted.
"""
import gettext
import glob
import html
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.path.join(HERE, "work")

# The message catalogues used, pinned with the Debian package that ships each (installed by
# tools/model/bootstrap), so that the carrier text does not depend on what else happens to
# be installed. Their header entries (translator and team lines) are never read.
MO_SOURCES = {"gtk30": "libgtk-3-common", "glib20": "libglib2.0-data", "coreutils": "coreutils", "tar": "tar",
              "grep": "grep", "sed": "sed", "findutils": "findutils", "dpkg": "dpkg", "apt": "apt",
              "bash": "bash", "wget": "wget", "make": "make", "gettext-tools": "gettext", "git": "git",
              "systemd": "systemd", "libc": "libc-l10n", "gnupg2": "gnupg-l10n", "shadow": "login",
              "diffutils": "diffutils", "binutils": "binutils-common", "man-db": "man-db",
              "PackageKit": "packagekit", "polkit-1": "polkitd", "appstream": "appstream",
              "software-properties": "software-properties-common", "gstreamer-1.0": "libgstreamer1.0-0",
              "gtk20": "libgtk2.0-common", "gst-plugins-base-1.0": "libgstreamer-plugins-base1.0-0",
              "avahi": "libavahi-common-data", "Linux-PAM": "libpam-runtime", "xz": "xz-utils",
              "gettext-runtime": "gettext-base"}
MO_DOMAINS = sorted(MO_SOURCES)

TAG = re.compile(r"<(script|style)\b.*?</\1>|<[^>]+>", re.S | re.I)
SENT = re.compile(r"(?<=[.!?])\s+(?=[A-ZÇĞİÖŞÜ])")
TR_HINT = re.compile(r"[çğıöşüÇĞİÖŞÜ]| ve | bir | bu | için | ile ")
BAD = re.compile(r"[{}<>=#$%@\\|_~^`]|https?:|www\.|\.\w{2,4}/|/\w|\b\w+\(\)")


def clean(s):
    s = html.unescape(s).replace("\u00a0", " ")
    s = re.sub(r"\s+", " ", s).strip()
    return s


def good(s):
    if not (25 <= len(s) <= 300):
        return False
    if BAD.search(s) or not TR_HINT.search(s):
        return False
    letters = sum(c.isalpha() for c in s)
    if letters < 0.75 * len(s.replace(" ", "")):
        return False
    if len(s.split()) < 4:
        return False
    return True


def from_html(paths):
    out = set()
    for p in paths:
        try:
            text = open(p, encoding="utf-8", errors="replace").read()
        except OSError:
            continue
        text = re.sub(r"</(p|div|h\d|li|td|tr|dt|dd|pre|table|ul|ol)>|<br\s*/?>", "\n", text, flags=re.I)
        text = TAG.sub(" ", text)
        for block in text.split("\n"):
            block = clean(block)
            for s in SENT.split(block):
                if good(s):
                    out.add(s)
    return out


def from_mo():
    out = set()
    for dom in MO_DOMAINS:
        p = "/usr/share/locale/tr/LC_MESSAGES/%s.mo" % dom
        if not os.path.exists(p):
            sys.exit("carrier: %s is missing (package %s); run tools/model/bootstrap" % (p, MO_SOURCES[dom]))
        with open(p, "rb") as f:
            cat = gettext.GNUTranslations(f)._catalog
        for k, v in cat.items():
            if not isinstance(v, str) or not k:
                continue
            v = re.sub(r"%[-#0-9.lhz]*[sdifuxcp]|%\(\w+\)s|\$\{?\w+\}?", "", v)
            v = v.replace("_", "").replace("&", "")
            for line in v.split("\n"):
                s = clean(line)
                if good(s) and s[0].isupper():
                    out.add(s)
    return out


EN_HINT = re.compile(r"\b(the|of|to|and|is|are|for|this|that|with|not|be)\b")


def good_en(s):
    """An English sentence: the same shape rules, English function words, no Turkish letter."""
    if not (25 <= len(s) <= 300) or BAD.search(s) or TR_HINT.search(s) or not EN_HINT.search(s):
        return False
    letters = sum(c.isalpha() for c in s)
    return letters >= 0.75 * len(s.replace(" ", "")) and len(s.split()) >= 4 and s[0].isupper()


def english():
    """English prose a Turkish document quotes (messages, licence terms): the catalogues'
    source strings (never their header entry) and base-files' licence texts; and the
    catalogues' title-case labels ("Open Recent File") made only of words that also occur in
    lower case there, so that none of them is a name."""
    out, titles, lower = set(), set(), set()
    for dom in MO_DOMAINS:
        with open("/usr/share/locale/tr/LC_MESSAGES/%s.mo" % dom, "rb") as f:
            cat = gettext.GNUTranslations(f)._catalog
        for k in cat:
            k = k[0] if isinstance(k, tuple) else k
            if not k:
                continue
            k = re.sub(r"%[-#0-9.lhz]*[sdifuxcp]|%\(\w+\)s|\$\{?\w+\}?", "", k).replace("_", "").replace("&", "")
            for line in k.split("\n"):
                s = clean(line)
                lower.update(re.findall(r"(?<![\w'])[a-z]{3,}(?![\w'])", s))
                if good_en(s):
                    out.add(s)
                elif re.fullmatch(r"[A-Z][a-z]{2,}( [A-Z][a-z]{2,}){1,4}", s):
                    titles.add(s)
    titles = {t for t in titles if all(w.lower() in lower for w in t.split())}
    for p in sorted(glob.glob("/usr/share/common-licenses/*")):
        if os.path.islink(p) or not os.path.isfile(p):
            continue
        text = open(p, encoding="utf-8", errors="replace").read()
        for para in re.split(r"\n\s*\n", text):
            for s in SENT.split(clean(para)):
                if good_en(s):
                    out.add(s)
    return out, titles


def main():
    os.makedirs(WORK, exist_ok=True)
    lo = sorted(glob.glob("/usr/share/libreoffice/help/tr/**/*.html", recursive=True))
    ap = sorted(glob.glob("/usr/share/doc/apache2-doc/manual/tr/**/*.html", recursive=True))
    en, en_titles = english()
    sets = {"lo": from_html(lo), "mo": from_mo(), "apache": from_html(ap), "en": en, "en_titles": en_titles}
    for name, s in sets.items():
        with open(os.path.join(WORK, "carrier_%s.txt" % name), "w", encoding="utf-8") as f:
            for line in sorted(s):
                f.write(line + "\n")
        print("carrier", name, len(s), file=sys.stderr)
    if len(sets["lo"]) < 1000:
        sys.exit("carrier: libreoffice-help-tr gave too few sentences; run tools/model/bootstrap")


if __name__ == "__main__":
    main()
