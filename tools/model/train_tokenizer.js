// Recipe of the shipped tokenizer.json: a cased WordPiece trained on the training side
// of the generated data and the training carrier text. The reference trainer is not
// reproducible run to run, so its result is committed; rerun this only on purpose.
//   node train_tokenizer.js <corpus.txt> <out/tokenizer.json> [vocab size]
'use strict';
const fs = require('fs');
const { Tokenizer, WordPiece, bertNormalizer, bertPreTokenizer, templateProcessing, wordPieceDecoder } = require('tokenizers');

const [corpus, out, sizeArg] = process.argv.slice(2);
const size = Number(sizeArg || 16000);
const SPECIALS = ['[PAD]', '[UNK]', '[CLS]', '[SEP]', '[MASK]'];

function pipeline(tok) {
  // Cased: capital letters matter for names; accents (ç ğ ı İ ö ş ü) must survive.
  tok.setNormalizer(bertNormalizer({ cleanText: true, handleChineseChars: true, stripAccents: false, lowercase: false }));
  tok.setPreTokenizer(bertPreTokenizer());
}

const t = new Tokenizer(WordPiece.empty());
pipeline(t);
t.train([corpus]);
const trained = t.getVocab(false);
// The trainer ranks single characters first, then merges in the order it made them, so the
// first ids form a complete smaller vocabulary; the specials go in front.
const ordered = Object.entries(trained).sort((a, b) => a[1] - b[1]).map((e) => e[0]);
const vocab = {};
SPECIALS.forEach((s, i) => { vocab[s] = i; });
for (const w of ordered) {
  if (Object.keys(vocab).length >= size) break;
  if (!(w in vocab)) vocab[w] = Object.keys(vocab).length;
}
const final = new Tokenizer(WordPiece.init(vocab, { unkToken: '[UNK]', continuingSubwordPrefix: '##', maxInputCharsPerWord: 100 }));
pipeline(final);
final.setPostProcessor(templateProcessing('[CLS] $A [SEP]', '[CLS] $A [SEP] $B:1 [SEP]:1', [['[CLS]', vocab['[CLS]']], ['[SEP]', vocab['[SEP]']]]));
final.setDecoder(wordPieceDecoder('##', true));
final.addSpecialTokens(SPECIALS);
final.save(out, false);
console.log('trained', ordered.length, 'kept', final.getVocabSize(true));
