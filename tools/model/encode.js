// Encodes the "text" of every JSONL line with the shipped tokenizer (special tokens on,
// no truncation, no padding: as the product does) and writes ids and code-point offsets.
//   node encode.js <tokenizer.json> <in.jsonl> <out.jsonl>
'use strict';
const fs = require('fs');
const readline = require('readline');
const { Tokenizer } = require('tokenizers');

async function main() {
  const [tokPath, inPath, outPath] = process.argv.slice(2);
  const tok = Tokenizer.fromFile(tokPath);
  const out = fs.createWriteStream(outPath);
  const rl = readline.createInterface({ input: fs.createReadStream(inPath), crlfDelay: Infinity });
  let batch = [];
  const flush = async () => {
    const encs = await tok.encodeBatch(batch);
    for (const e of encs) {
      out.write(JSON.stringify({ ids: e.getIds(), offsets: e.getOffsets() }) + '\n');
    }
    batch = [];
  };
  for await (const line of rl) {
    if (!line) continue;
    batch.push(JSON.parse(line).text);
    if (batch.length >= 512) await flush();
  }
  if (batch.length) await flush();
  await new Promise((r) => out.end(r));
}
main().catch((e) => { console.error(e); process.exit(1); });
