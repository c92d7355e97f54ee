// Turkish text from the message catalogues Debian ships.
'use strict';
const fs = require('fs');

const CATALOGUES = ['coreutils', 'glib20', 'gtk30', 'dpkg', 'bash', 'libc', 'apt', 'gnupg2',
  'findutils', 'grep', 'diffutils', 'gettext-tools'];

// Translations of a GNU .mo file (little-endian), printf directives blanked.
function moStrings(file) {
  const b = fs.readFileSync(file);
  if (b.readUInt32LE(0) !== 0x950412de) return [];
  const n = b.readUInt32LE(8);
  const transTable = b.readUInt32LE(16);
  const out = [];
  for (let i = 1; i < n; i++) {
    const len = b.readUInt32LE(transTable + 8 * i);
    const off = b.readUInt32LE(transTable + 8 * i + 4);
    for (const s of b.toString('utf8', off, off + len).split('\0')) {
      const clean = s.replace(/%[-+ #0]*[0-9*]*(?:\.[0-9*]+)?[a-zA-Z]/g, ' ').trim();
      if (clean.length > 0) out.push(clean);
    }
  }
  return out;
}

function catalogueLines() {
  const lines = [];
  for (const name of CATALOGUES) {
    const file = `/usr/share/locale/tr/LC_MESSAGES/${name}.mo`;
    if (fs.existsSync(file)) lines.push(...moStrings(file));
  }
  if (lines.length < 1000) throw new Error('too few Turkish catalogue lines in /usr/share/locale/tr');
  return lines;
}

module.exports = { moStrings, catalogueLines };
