// Writes the benchmark's Turkish text: the translations of Debian's Turkish
// message catalogues, in order, repeated to about 2 MB.
'use strict';
const fs = require('fs');
const { catalogueLines } = require('../../tokenizer-oracle/mo.js');

const lines = catalogueLines();
const out = [];
let size = 0;
for (let round = 0; size < 2_000_000; round++) {
  for (const l of lines) {
    out.push(l);
    size += Buffer.byteLength(l) + 1;
    if (size >= 2_000_000) break;
  }
}
fs.writeFileSync(process.argv[2], out.join('\n') + '\n');
