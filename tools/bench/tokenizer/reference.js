// The reference side of the tokenizer benchmark: tokenizers@0.23.2 encoding
// the same chunks one after another (encode, as the mask command would call
// it), and as one batch on one thread.
//   node reference.js TEXT_FILE FIXTURE...   prints one JSON line per fixture
'use strict';
const fs = require('fs');
const path = require('path');
const { Tokenizer } = require('tokenizers');

function chunks(text) {
  const out = [];
  let current = '';
  let currentLen = 0;
  for (const line of text.split('\n')) {
    const len = [...line].length;
    if (currentLen + len < 1500) {
      current += line + '\n';
      currentLen += len + 1;
    } else {
      if (current.length > 0) out.push(current);
      current = line + '\n';
      currentLen = len + 1;
    }
  }
  if (current.length > 0) out.push(current);
  return out;
}

async function main() {
  const [textFile, ...fixtures] = process.argv.slice(2);
  const texts = chunks(fs.readFileSync(textFile, 'utf8'));
  const bytes = texts.reduce((n, t) => n + Buffer.byteLength(t, 'utf8'), 0);
  for (const fixture of fixtures) {
    const tok = Tokenizer.fromFile(fixture);
    tok.disablePadding();
    tok.disableTruncation();
    for (const t of texts.slice(0, 20)) await tok.encode(t, null, { addSpecialTokens: true });
    let rounds = 0;
    let tokens = 0;
    const start = process.hrtime.bigint();
    let elapsed = 0;
    while (elapsed < 3 || rounds < 3) {
      for (const t of texts) {
        const e = await tok.encode(t, null, { addSpecialTokens: true });
        tokens += e.getLength();
      }
      rounds++;
      elapsed = Number(process.hrtime.bigint() - start) / 1e9;
    }
    // The same chunks as one batch: the per-call cost of the bindings (an
    // asynchronous task and the conversion of each result) paid once; with
    // RAYON_NUM_THREADS=1 the batch runs on one thread.
    let batchRounds = 0;
    const batchStart = process.hrtime.bigint();
    let batchElapsed = 0;
    while (batchElapsed < 3 || batchRounds < 3) {
      await tok.encodeBatch(texts, { addSpecialTokens: true });
      batchRounds++;
      batchElapsed = Number(process.hrtime.bigint() - batchStart) / 1e9;
    }
    process.stdout.write(JSON.stringify({ fixture: path.basename(fixture), bytes_per_second:
      (bytes * rounds) / elapsed, batch_bytes_per_second: (bytes * batchRounds) / batchElapsed,
    ms_per_round: (elapsed * 1000) / rounds, tokens_per_round: tokens / rounds }) + '\n');
  }
}

main().catch((e) => { process.stderr.write(String(e.stack || e) + '\n'); process.exit(1); });
