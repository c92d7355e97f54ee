// Reference encodings: node oracle.js TOKENIZER_JSON TEXTS_JSONL
// Each input line is a JSON string; each output line is
// {"ids":[...],"mask":[...],"types":[...],"offsets":[[s,e],...]} or {"error":"..."}.
// Offsets are code points of the text, as the bindings report them.
'use strict';
const fs = require('fs');
const { Tokenizer } = require('tokenizers');

async function main() {
  const [tokenizerPath, textsPath] = process.argv.slice(2);
  if (!tokenizerPath || !textsPath) {
    process.stderr.write('usage: node oracle.js TOKENIZER_JSON TEXTS_JSONL\n');
    process.exit(2);
  }
  const tokenizer = Tokenizer.fromFile(tokenizerPath);
  tokenizer.disablePadding();
  tokenizer.disableTruncation();
  const lines = fs.readFileSync(textsPath, 'utf8').split('\n').filter((l) => l.length > 0);
  const out = [];
  for (const line of lines) {
    const text = JSON.parse(line);
    try {
      const e = await tokenizer.encode(text, null, { addSpecialTokens: true });
      out.push(JSON.stringify({
        ids: e.getIds(),
        mask: e.getAttentionMask(),
        types: e.getTypeIds(),
        offsets: e.getOffsets(),
      }));
    } catch (err) {
      out.push(JSON.stringify({ error: String(err && err.message ? err.message : err) }));
    }
  }
  fs.writeFileSync(1, out.join('\n') + '\n');
}

main().catch((err) => {
  process.stderr.write(String(err && err.stack ? err.stack : err) + '\n');
  process.exit(1);
});
