// Builds the tokenizer.json fixtures of the tokenizer tests from Turkish
// message catalogues that Debian ships (/usr/share/locale/tr/LC_MESSAGES).
// Run: NODE_PATH=<cache>/node_modules node make-fixtures.js OUT_DIR
// The output is committed; the tests never rerun this script (training is not
// bit-for-bit reproducible, the tests compare with the reference live anyway).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const t = require('tokenizers');
const { catalogueLines } = require('./mo.js');

function corpusFile() {
  const lines = catalogueLines();
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-corpus-')), 'tr.txt');
  fs.writeFileSync(file, lines.join('\n') + '\n');
  return file;
}

function writeJson(file, obj) {
  fs.writeFileSync(file, JSON.stringify(obj, null, 1) + '\n');
}

const SPECIALS = ['[PAD]', '[UNK]', '[CLS]', '[SEP]', '[MASK]'];

// A BERT-style WordPiece tokenizer: trained vocabulary cut to `size` entries,
// the five special tokens first.
function wordPiece(corpus, lowercase, size) {
  const trainer = new t.Tokenizer(t.WordPiece.empty());
  trainer.setNormalizer(t.bertNormalizer({ cleanText: true, handleChineseChars: true,
    stripAccents: lowercase, lowercase }));
  trainer.setPreTokenizer(t.bertPreTokenizer());
  trainer.train([corpus]);
  const trained = Object.entries(trainer.getVocab()).sort((a, b) => a[1] - b[1]).map((e) => e[0]);
  const vocab = {};
  for (const s of SPECIALS) vocab[s] = Object.keys(vocab).length;
  for (const tok of trained) {
    if (Object.keys(vocab).length >= size) break;
    if (!(tok in vocab)) vocab[tok] = Object.keys(vocab).length;
  }
  return vocab;
}

function addedSpecials(vocab) {
  return SPECIALS.map((s) => ({ id: vocab[s], content: s, single_word: false, lstrip: false,
    rstrip: false, normalized: false, special: true }));
}

function bertTemplate(vocab) {
  return {
    type: 'TemplateProcessing',
    single: [{ SpecialToken: { id: '[CLS]', type_id: 0 } }, { Sequence: { id: 'A', type_id: 0 } },
      { SpecialToken: { id: '[SEP]', type_id: 0 } }],
    pair: [{ SpecialToken: { id: '[CLS]', type_id: 0 } }, { Sequence: { id: 'A', type_id: 0 } },
      { SpecialToken: { id: '[SEP]', type_id: 0 } }, { Sequence: { id: 'B', type_id: 1 } },
      { SpecialToken: { id: '[SEP]', type_id: 1 } }],
    special_tokens: {
      '[CLS]': { id: '[CLS]', ids: [vocab['[CLS]']], tokens: ['[CLS]'] },
      '[SEP]': { id: '[SEP]', ids: [vocab['[SEP]']], tokens: ['[SEP]'] },
    },
  };
}

function wordPieceModel(vocab, extra) {
  return Object.assign({ type: 'WordPiece', unk_token: '[UNK]', continuing_subword_prefix: '##',
    max_input_chars_per_word: 100, vocab }, extra || {});
}

function tokenizerJson(parts) {
  return Object.assign({ version: '1.0', truncation: null, padding: null, added_tokens: [],
    normalizer: null, pre_tokenizer: null, post_processor: null, decoder: null }, parts);
}

function main() {
  const out = process.argv[2];
  if (!out) throw new Error('usage: node make-fixtures.js OUT_DIR');
  fs.mkdirSync(out, { recursive: true });
  const corpus = corpusFile();

  const uncased = wordPiece(corpus, true, 4000);
  writeJson(path.join(out, 'bert-uncased.json'), tokenizerJson({
    added_tokens: addedSpecials(uncased),
    // strip_accents null: it follows lowercase.
    normalizer: { type: 'BertNormalizer', clean_text: true, handle_chinese_chars: true,
      strip_accents: null, lowercase: true },
    pre_tokenizer: { type: 'BertPreTokenizer' },
    post_processor: bertTemplate(uncased),
    model: wordPieceModel(uncased),
  }));

  const cased = wordPiece(corpus, false, 4000);
  writeJson(path.join(out, 'bert-cased.json'), tokenizerJson({
    added_tokens: addedSpecials(cased),
    normalizer: { type: 'BertNormalizer', clean_text: true, handle_chinese_chars: true,
      strip_accents: false, lowercase: false },
    pre_tokenizer: { type: 'BertPreTokenizer' },
    post_processor: { type: 'BertProcessing', sep: ['[SEP]', cased['[SEP]']],
      cls: ['[CLS]', cased['[CLS]']] },
    model: wordPieceModel(cased),
  }));

  // Hand-assembled pipelines over the cased vocabulary: sequences of
  // normalizers and pre-tokenizers, a literal Replace, digits and
  // punctuation, a template with type ids, added tokens of every kind.
  const small = Object.assign({}, cased);
  const added = addedSpecials(cased);
  let next = Object.keys(small).length;
  const addTok = (content, opts) => {
    added.push(Object.assign({ id: next++, content, single_word: false, lstrip: false,
      rstrip: false, normalized: true, special: false }, opts));
  };
  addTok('<kişi>', { special: true, normalized: false, rstrip: true });
  addTok('merhaba', { single_word: true });
  addTok('İstanbul', { normalized: true });
  addTok('[ADRES]', { special: true, normalized: false, lstrip: true });
  addTok('e-posta', { normalized: false });
  writeJson(path.join(out, 'sequence-wordpiece.json'), tokenizerJson({
    added_tokens: added,
    normalizer: { type: 'Sequence', normalizers: [
      { type: 'NFD' }, { type: 'StripAccents' }, { type: 'Lowercase' },
      { type: 'Replace', pattern: { String: '’' }, content: "'" },
      { type: 'Replace', pattern: { String: '..' }, content: '…' },
      { type: 'Strip', strip_left: true, strip_right: true },
      { type: 'NFC' }] },
    pre_tokenizer: { type: 'Sequence', pretokenizers: [
      { type: 'WhitespaceSplit' },
      { type: 'Punctuation', behavior: 'MergedWithPrevious' },
      { type: 'Digits', individual_digits: true }] },
    post_processor: {
      type: 'TemplateProcessing',
      single: [{ SpecialToken: { id: '[CLS]', type_id: 1 } }, { Sequence: { id: 'A', type_id: 2 } },
        { SpecialToken: { id: '[SEP]', type_id: 3 } }],
      pair: [{ Sequence: { id: 'A', type_id: 0 } }, { Sequence: { id: 'B', type_id: 1 } }],
      special_tokens: {
        '[CLS]': { id: '[CLS]', ids: [cased['[CLS]']], tokens: ['[CLS]'] },
        '[SEP]': { id: '[SEP]', ids: [cased['[SEP]'], cased['[MASK]']], tokens: ['[SEP]', '[MASK]'] },
      },
    },
    model: wordPieceModel(small, { max_input_chars_per_word: 12 }),
  }));

  writeJson(path.join(out, 'whitespace-nfkc.json'), tokenizerJson({
    added_tokens: addedSpecials(uncased),
    normalizer: { type: 'Sequence', normalizers: [{ type: 'NFKC' }, { type: 'Lowercase' }] },
    pre_tokenizer: { type: 'Sequence', pretokenizers: [{ type: 'Whitespace' },
      { type: 'Digits', individual_digits: false }] },
    post_processor: null,
    model: wordPieceModel(uncased),
  }));

  // Unigram over Metaspace, XLM-R style: <s> <pad> </s> <unk> first, <mask>
  // last with lstrip.
  const trainer = new t.Tokenizer(t.Unigram.empty());
  trainer.setNormalizer(t.nfkcNormalizer());
  trainer.setPreTokenizer(t.metaspacePreTokenizer('▁', 'always', true));
  trainer.train([corpus]);
  const trainedFile = path.join(path.dirname(corpus), 'unigram.json');
  trainer.save(trainedFile, false);
  const trained = JSON.parse(fs.readFileSync(trainedFile, 'utf8'));
  const pieces = trained.model.vocab.filter((p) => !['<s>', '<pad>', '</s>', '<unk>', '<mask>']
    .includes(p[0])).slice(0, 3000);
  const vocab = [['<s>', 0], ['<pad>', 0], ['</s>', 0], ['<unk>', 0], ...pieces, ['<mask>', 0]];
  const special = (id, content, opts) => Object.assign({ id, content, single_word: false,
    lstrip: false, rstrip: false, normalized: false, special: true }, opts || {});
  const unigramAdded = [special(0, '<s>'), special(1, '<pad>'), special(2, '</s>'),
    special(3, '<unk>'), special(vocab.length - 1, '<mask>', { lstrip: true })];
  writeJson(path.join(out, 'unigram-metaspace.json'), tokenizerJson({
    added_tokens: unigramAdded,
    normalizer: { type: 'Sequence', normalizers: [{ type: 'NFKC' },
      { type: 'Replace', pattern: { String: '  ' }, content: ' ' }] },
    pre_tokenizer: { type: 'Sequence', pretokenizers: [{ type: 'WhitespaceSplit' },
      { type: 'Metaspace', replacement: '▁', prepend_scheme: 'always', split: true }] },
    post_processor: { type: 'RobertaProcessing', sep: ['</s>', 2], cls: ['<s>', 0],
      trim_offsets: true, add_prefix_space: true },
    model: { type: 'Unigram', unk_id: 3, vocab, byte_fallback: false },
  }));

  writeJson(path.join(out, 'unigram-first.json'), tokenizerJson({
    added_tokens: unigramAdded,
    normalizer: { type: 'Sequence', normalizers: [
      { type: 'Strip', strip_left: true, strip_right: false }, { type: 'Lowercase' },
      { type: 'Prepend', prepend: '▁' }] },
    pre_tokenizer: { type: 'Metaspace', replacement: '▁', prepend_scheme: 'first', split: false },
    post_processor: {
      type: 'TemplateProcessing',
      single: [{ Sequence: { id: 'A', type_id: 0 } }, { SpecialToken: { id: '</s>', type_id: 0 } }],
      pair: [{ Sequence: { id: 'A', type_id: 0 } }, { Sequence: { id: 'B', type_id: 1 } }],
      special_tokens: { '</s>': { id: '</s>', ids: [2], tokens: ['</s>'] } },
    },
    model: { type: 'Unigram', unk_id: 3, vocab, byte_fallback: false },
  }));

  // The BERT normalizer (CJK blanks, accents, case) in front of Metaspace and
  // a Unigram model with byte fallback: blanks become part of the pieces.
  const bytePieces = [];
  for (let b = 0; b < 256; b++) {
    bytePieces.push([`<0x${b.toString(16).toUpperCase().padStart(2, '0')}>`, -20]);
  }
  const fallbackVocab = [['<unk>', 0], ...pieces.slice(0, 1500), ...bytePieces.slice(0, 0xE0)];
  writeJson(path.join(out, 'bert-metaspace-bytes.json'), tokenizerJson({
    added_tokens: [special(0, '<unk>')],
    normalizer: { type: 'BertNormalizer', clean_text: true, handle_chinese_chars: true,
      strip_accents: true, lowercase: false },
    pre_tokenizer: { type: 'Metaspace', replacement: '▁', prepend_scheme: 'never', split: true },
    post_processor: null,
    model: { type: 'Unigram', unk_id: 0, vocab: fallbackVocab, byte_fallback: true },
  }));

  // Compatibility forms, punctuation removed, digits kept together, and a
  // Metaspace that does not split.
  writeJson(path.join(out, 'nfkd-punctuation.json'), tokenizerJson({
    added_tokens: unigramAdded,
    normalizer: { type: 'Sequence', normalizers: [{ type: 'NFKD' },
      { type: 'Replace', pattern: { String: 'ı' }, content: 'i' }, { type: 'NFKC' }] },
    pre_tokenizer: { type: 'Sequence', pretokenizers: [
      { type: 'Punctuation', behavior: 'Removed' },
      { type: 'Punctuation', behavior: 'MergedWithNext' },
      { type: 'Digits', individual_digits: false },
      { type: 'Metaspace', replacement: '▁', prepend_scheme: 'always', split: false }] },
    post_processor: { type: 'TemplateProcessing',
      single: [{ SpecialToken: { id: '<s>', type_id: 0 } }, { Sequence: { id: 'A', type_id: 0 } }],
      pair: [{ Sequence: { id: 'A', type_id: 0 } }, { Sequence: { id: 'B', type_id: 1 } }],
      special_tokens: { '<s>': { id: '<s>', ids: [0, 0], tokens: ['<s>', '<s>'] } } },
    model: { type: 'Unigram', unk_id: 3, vocab, byte_fallback: false },
  }));

  // Every fixture must load in the reference.
  for (const f of fs.readdirSync(out).filter((f) => f.endsWith('.json'))) {
    t.Tokenizer.fromFile(path.join(out, f));
  }
}

main();
