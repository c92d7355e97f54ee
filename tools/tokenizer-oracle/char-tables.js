// Probes, code point by code point, how the reference bindings classify
// characters, and writes the classes as a C++ header of ranges. The
// reference's tables come from its own (partly older) Unicode versions and
// differ from current ICU in places (unassigned code points are not removed
// by clean_text; spacing marks count as non-spacing marks), so our tokenizer
// uses these tables where the reference's answer is not the Unicode one.
//   NODE_PATH=<cache>/node_modules node char-tables.js --cpp > src/tokenizer/char_tables.h
//   NODE_PATH=<cache>/node_modules node char-tables.js > tables.json   (diagnostic)
'use strict';
const t = require('tokenizers');

const props = { removed_by_clean_text: [], space_by_clean_text: [], mark_nonspacing: [],
  bert_mark_nonspacing: [], bert_punctuation: [],
  punctuation: [], numeric: [], whitespace: [], regex_word: [], lowercase_changes: [] };
const lower = {};
const forms = { nfd: {}, nfkd: {}, nfc: {}, nfkc: {} };
const formNormalizers = { nfd: t.nfdNormalizer(), nfkd: t.nfkdNormalizer(), nfc: t.nfcNormalizer(),
  nfkc: t.nfkcNormalizer() };
const clean = t.bertNormalizer({ cleanText: true, handleChineseChars: false, stripAccents: false,
  lowercase: false });
const strip = t.stripAccentsNormalizer();
// The BERT normalizer's strip_accents has its own notion of a mark (StripAccents
// removes spacing marks too); it runs after NFD, so only what NFD leaves matters.
const bertStrip = t.bertNormalizer({ cleanText: false, handleChineseChars: false,
  stripAccents: true, lowercase: false });
const bertPre = t.bertPreTokenizer();
const lowercase = t.lowercase();
const punct = t.punctuationPreTokenizer();
const digits = t.digitsPreTokenizer(true);
const wsplit = t.whitespaceSplitPreTokenizer();
const ws = t.whitespacePreTokenizer();

function add(list, cp) {
  const last = list[list.length - 1];
  if (last && last[1] === cp - 1) last[1] = cp; else list.push([cp, cp]);
}

const CHUNK = 4096;
for (let base = 0; base <= 0x10ffff; base += CHUNK) {
  const cps = [];
  for (let cp = base; cp < Math.min(base + CHUNK, 0x110000); cp++) {
    if (cp >= 0xd800 && cp <= 0xdfff) continue;
    if (cp === 0x7c || cp === 0x61 || cp === 0x01) continue;
    cps.push(cp);
  }
  if (cps.length === 0) continue;
  const chars = cps.map((c) => String.fromCodePoint(c));
  // Normalizers, one character between bars.
  const byBar = (n) => n.normalizeString('|' + chars.join('|') + '|').split('|').slice(1, -1);
  const cleaned = byBar(clean);
  const stripped = byBar(strip);
  const lowered = byBar(lowercase);
  const bertStripped = byBar(bertStrip);
  for (const [name, n] of Object.entries(formNormalizers)) {
    // U+0001 is never the result of a normalisation.
    const out = n.normalizeString('\u0001' + chars.join('\u0001') + '\u0001').split('\u0001')
      .slice(1, -1);
    cps.forEach((cp, i) => {
      if (out[i] !== chars[i]) forms[name][cp] = [...out[i]].map((c) => c.codePointAt(0));
    });
  }
  cps.forEach((cp, i) => {
    if (cleaned[i] === '') add(props.removed_by_clean_text, cp);
    else if (cleaned[i] === ' ' && cp !== 0x20) add(props.space_by_clean_text, cp);
    if (stripped[i] === '') add(props.mark_nonspacing, cp);
    if (bertStripped[i] === '') add(props.bert_mark_nonspacing, cp);
    if (lowered[i] !== chars[i]) { add(props.lowercase_changes, cp); lower[cp] = [...lowered[i]].map((c) => c.codePointAt(0)); }
  });
  // Pre-tokenizers, one character between letters a (code-point offsets).
  const text = 'a' + chars.join('a') + 'a';
  const pos = cps.map((_, i) => 1 + 2 * i);
  const single = (pieces) => {
    const s = new Set();
    for (const [, [b, e]] of pieces) if (e === b + 1) s.add(b);
    return s;
  };
  const covered = (pieces) => {
    const inside = new Map();
    for (const [, [b, e]] of pieces) for (let k = b; k < e; k++) inside.set(k, b);
    return inside;
  };
  const p = single(punct.preTokenizeString(text));
  const bp = single(bertPre.preTokenizeString(text));
  const d = single(digits.preTokenizeString(text));
  const w = covered(wsplit.preTokenizeString(text));
  const r = covered(ws.preTokenizeString(text));
  cps.forEach((cp, i) => {
    const at = pos[i];
    if (p.has(at)) add(props.punctuation, cp);
    if (bp.has(at)) add(props.bert_punctuation, cp);
    if (d.has(at)) add(props.numeric, cp);
    if (!w.has(at)) add(props.whitespace, cp);
    // A word character joins the piece of the letter before it.
    if (r.has(at) && r.get(at) === r.get(at - 1)) add(props.regex_word, cp);
  });
}
// The probe characters themselves: U+0001 is a control, '|' punctuation,
// 'a' a word character; none of them changes case or form.
const insert = (list, cp) => {
  list.push([cp, cp]);
  list.sort((x, y) => x[0] - y[0]);
  for (let i = 1; i < list.length; i++) {
    if (list[i][0] <= list[i - 1][1] + 1) {
      list[i - 1][1] = Math.max(list[i - 1][1], list[i][1]);
      list.splice(i, 1);
      i--;
    }
  }
};
insert(props.removed_by_clean_text, 0x01);
insert(props.punctuation, 0x7c);
insert(props.bert_punctuation, 0x7c);
insert(props.regex_word, 0x61);
props.lowercase_map = lower;
props.forms = forms;

function ranges(list) {
  const lines = [];
  for (let i = 0; i < list.length; i += 6) {
    lines.push('    ' + list.slice(i, i + 6).map(([a, b]) =>
      `{0x${a.toString(16).toUpperCase()}, 0x${b.toString(16).toUpperCase()}}`).join(', ') + ',');
  }
  return lines.join('\n');
}
function keysAsRanges(map) {
  const list = [];
  for (const k of Object.keys(map).map(Number).sort((x, y) => x - y)) add(list, k);
  return list;
}

if (JSON.stringify(props.punctuation) !== JSON.stringify(props.bert_punctuation)) {
  throw new Error('BertPreTokenizer and Punctuation disagree on punctuation: extend the tables');
}

if (process.argv[2] === '--cpp') {
  const hex = (c) => `0x${c.toString(16).toUpperCase()}`;
  const lowerLines = Object.keys(lower).map(Number).sort((x, y) => x - y).map((cp) => {
    const m = lower[cp];
    return `    {${hex(cp)}, {${[0, 1, 2].map((i) => (i < m.length ? hex(m[i]) : '0')).join(', ')}}},`;
  });
  const out = [
    '#pragma once',
    '// Generated by tools/tokenizer-oracle/char-tables.js from tokenizers@0.23.2: the',
    '// character classes of the reference, which our tokenizer must reproduce.',
    '// Do not edit by hand.',
    '// clang-format off',
    '#include <cstdint>',
    '',
    'namespace korvelin::tokenizer::detail::tables {',
    '',
    'struct Range {',
    '  char32_t lo;',
    '  char32_t hi;',
    '};',
    'struct Lower {',
    '  char32_t from;',
    '  char32_t to[3];',
    '};',
    '',
    '// Removed by the BERT normalizer\'s clean_text (besides U+0000 and U+FFFD).',
    'inline constexpr Range kControl[] = {', ranges(props.removed_by_clean_text), '};',
    '// Removed by the BERT normalizer\'s strip_accents (after NFD).',
    'inline constexpr Range kBertMarkNonspacing[] = {', ranges(props.bert_mark_nonspacing), '};',
    '// Removed by StripAccents.',
    'inline constexpr Range kMarkNonspacing[] = {', ranges(props.mark_nonspacing), '};',
    '// Split off by Punctuation and BertPreTokenizer.',
    'inline constexpr Range kPunctuation[] = {', ranges(props.punctuation), '};',
    '// Split off by Digits.',
    'inline constexpr Range kNumeric[] = {', ranges(props.numeric), '};',
    '// The \\w class of the Whitespace pre-tokenizer and of single_word added tokens.',
    'inline constexpr Range kRegexWord[] = {', ranges(props.regex_word), '};',
    '// Characters that the reference\'s NFD and NFKD change at all.',
    'inline constexpr Range kHasNfd[] = {', ranges(keysAsRanges(forms.nfd)), '};',
    'inline constexpr Range kHasNfkd[] = {', ranges(keysAsRanges(forms.nfkd)), '};',
    '// Lowercase: every character that changes, with its (up to three) results.',
    'inline constexpr Lower kLowercase[] = {', ...lowerLines, '};',
    '',
    '}  // namespace korvelin::tokenizer::detail::tables',
    '',
  ];
  process.stdout.write(out.join('\n'));
} else {
  process.stdout.write(JSON.stringify(props) + '\n');
}
