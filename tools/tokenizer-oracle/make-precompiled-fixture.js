// Builds an XLM-R-shaped tokenizer.json with a real SentencePiece character
// map (nmt_nfkc) for the Precompiled normalizer: trains a small SentencePiece
// Unigram model on the Turkish catalogues with spm_train (Debian package
// "sentencepiece", needed only here) and converts it the way the reference's
// converters do for XLM-RoBERTa.
//   NODE_PATH=<cache>/node_modules node make-precompiled-fixture.js OUT_FILE
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const t = require('tokenizers');
const { catalogueLines } = require('./mo.js');

function varint(buf, pos) {
  let value = 0;
  let shift = 0;
  for (;;) {
    const b = buf[pos++];
    value += (b & 0x7f) * 2 ** shift;
    if ((b & 0x80) === 0) return [value, pos];
    shift += 7;
  }
}

// Walks one protobuf message: calls visit(field, wireType, valueOrSlice).
function fields(buf, visit) {
  let pos = 0;
  while (pos < buf.length) {
    let key;
    [key, pos] = varint(buf, pos);
    const field = Math.floor(key / 8);
    const wire = key % 8;
    if (wire === 0) {
      let v;
      [v, pos] = varint(buf, pos);
      visit(field, wire, v);
    } else if (wire === 2) {
      let len;
      [len, pos] = varint(buf, pos);
      visit(field, wire, buf.subarray(pos, pos + len));
      pos += len;
    } else if (wire === 5) {
      visit(field, wire, buf.readFloatLE(pos));
      pos += 4;
    } else if (wire === 1) {
      visit(field, wire, buf.readDoubleLE(pos));
      pos += 8;
    } else {
      throw new Error(`unexpected wire type ${wire}`);
    }
  }
}

function main() {
  const out = process.argv[2];
  if (!out) throw new Error('usage: node make-precompiled-fixture.js OUT_FILE');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvelin-spm-'));
  fs.writeFileSync(path.join(dir, 'tr.txt'), catalogueLines().join('\n') + '\n');
  execFileSync('spm_train', [`--input=${path.join(dir, 'tr.txt')}`,
    `--model_prefix=${path.join(dir, 'spm')}`, '--vocab_size=3000', '--model_type=unigram',
    '--character_coverage=0.9995', '--minloglevel=2'], { stdio: 'inherit' });
  const model = fs.readFileSync(path.join(dir, 'spm.model'));
  const pieces = [];
  let charsmap = null;
  fields(model, (field, wire, value) => {
    if (field === 1 && wire === 2) {
      const p = { piece: '', score: 0, type: 1 };
      fields(value, (f, w, v) => {
        if (f === 1) p.piece = v.toString('utf8');
        if (f === 2) p.score = v;
        if (f === 3) p.type = v;
      });
      pieces.push(p);
    } else if (field === 3 && wire === 2) {
      fields(value, (f, w, v) => {
        if (f === 2 && w === 2) charsmap = Buffer.from(v);
      });
    }
  });
  if (!charsmap) throw new Error('no precompiled_charsmap in the SentencePiece model');
  // XLM-R layout: <s> <pad> </s> <unk>, the pieces after SentencePiece's own
  // three control pieces, <mask> last.
  const vocab = [['<s>', 0], ['<pad>', 0], ['</s>', 0], ['<unk>', 0],
    ...pieces.slice(3).map((p) => [p.piece, p.score]), ['<mask>', 0]];
  const special = (id, content, opts) => Object.assign({ id, content, single_word: false,
    lstrip: false, rstrip: false, normalized: false, special: true }, opts || {});
  const json = {
    version: '1.0', truncation: null, padding: null,
    added_tokens: [special(0, '<s>'), special(1, '<pad>'), special(2, '</s>'), special(3, '<unk>'),
      special(vocab.length - 1, '<mask>', { lstrip: true })],
    normalizer: { type: 'Sequence', normalizers: [
      { type: 'Precompiled', precompiled_charsmap: charsmap.toString('base64') },
      { type: 'Replace', pattern: { Regex: ' {2,}' }, content: ' ' }] },
    pre_tokenizer: { type: 'Metaspace', replacement: '▁', prepend_scheme: 'always', split: true },
    post_processor: { type: 'TemplateProcessing',
      single: [{ SpecialToken: { id: '<s>', type_id: 0 } }, { Sequence: { id: 'A', type_id: 0 } },
        { SpecialToken: { id: '</s>', type_id: 0 } }],
      pair: [{ SpecialToken: { id: '<s>', type_id: 0 } }, { Sequence: { id: 'A', type_id: 0 } },
        { SpecialToken: { id: '</s>', type_id: 0 } }, { SpecialToken: { id: '</s>', type_id: 0 } },
        { Sequence: { id: 'B', type_id: 0 } }, { SpecialToken: { id: '</s>', type_id: 0 } }],
      special_tokens: { '<s>': { id: '<s>', ids: [0], tokens: ['<s>'] },
        '</s>': { id: '</s>', ids: [2], tokens: ['</s>'] } } },
    decoder: { type: 'Metaspace', replacement: '▁', prepend_scheme: 'always', split: true },
    model: { type: 'Unigram', unk_id: 3, vocab, byte_fallback: false },
  };
  fs.writeFileSync(out, JSON.stringify(json, null, 1) + '\n');
  t.Tokenizer.fromFile(out);
  fs.rmSync(dir, { recursive: true, force: true });
}

main();
