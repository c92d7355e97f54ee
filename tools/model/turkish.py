"""Turkish-aware casing and case suffixes after an apostrophe."""

_UP = {"i": "İ", "ı": "I"}
_LO = {"İ": "i", "I": "ı"}


def upper(s):
    return "".join(_UP.get(c, c.upper()) for c in s)


def lower(s):
    return "".join(_LO.get(c, c.lower()) for c in s)


def title(word):
    return upper(word[:1]) + lower(word[1:]) if word else word


VOWELS = "aeıioöuü"
HARD = "fstkçşhp"


def _last_vowel(w):
    for c in reversed(lower(w)):
        if c in VOWELS:
            return c
    return "e"


# Heads of compound names that end in the possessive (Ankara Valiliği, Kadıköy Mahallesi):
# their case endings take the buffer n (Valiliği'ne, Mahallesi'nde), not y.
POSSESSIVE_HEADS = ("mahkemesi", "bakanlığı", "müdürlüğü", "başkanlığı", "dairesi", "belediyesi",
                    "üniversitesi", "şirketi", "valiliği", "kaymakamlığı", "başsavcılığı", "hastanesi",
                    "merkezi", "odası", "kurumu", "birliği", "meclisi", "fakültesi", "lisesi",
                    "ilkokulu", "derneği", "vakfı", "kulübü", "kooperatifi", "barosu", "şubesi",
                    "noterliği", "hakimliği", "adliyesi", "bankası", "mahallesi", "köyü", "kurulu",
                    "ajansı", "yolları", "polikliniği", "federasyonu", "büyükelçiliği",
                    "başkonsolosluğu", "konsolosluğu")


def suffix(word, case):
    """The suffix (without apostrophe) of `case` for a proper noun `word`."""
    w = lower(word.rstrip("."))
    if w.endswith(POSSESSIVE_HEADS) and case in ("gen", "acc", "dat", "loc", "abl", "lockı"):
        v = _last_vowel(w)
        v4 = ("u" if v in "ou" else "ı") if v in "aıou" else ("ü" if v in "öü" else "i")
        v2 = "a" if v in "aıou" else "e"
        return {"gen": "n" + v4 + "n", "acc": "n" + v4, "dat": "n" + v2, "loc": "nd" + v2,
                "abl": "nd" + v2 + "n", "lockı": "nd" + v2 + "ki"}[case]
    if word.endswith("A.Ş."):
        w = "aşe"
    elif word.endswith("Şti."):
        w = "şirketi"
    v = _last_vowel(w)
    back = v in "aıou"
    rnd = v in "oöuü"
    v4 = ("u" if rnd else "ı") if back else ("ü" if rnd else "i")
    v2 = "a" if back else "e"
    ends_vowel = w[-1:] in VOWELS
    hard = w[-1:] in HARD
    if case == "gen":
        return ("n" if ends_vowel else "") + v4 + "n"
    if case == "acc":
        return ("y" if ends_vowel else "") + v4
    if case == "dat":
        return ("y" if ends_vowel else "") + v2
    d = "t" if hard else "d"
    if case == "loc":
        return d + v2
    if case == "abl":
        return d + v2 + "n"
    if case == "lockı":
        return d + v2 + "ki"
    if case == "ins":
        return ("y" if ends_vowel else "") + "l" + v2
    if case == "li":
        return "l" + v4
    raise ValueError(case)
