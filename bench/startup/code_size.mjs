// The interface code a start loads (the start page and the script, style
// sheets and preloaded chunks it names) against all the interface's code,
// uncompressed and Brotli-compressed as the executable embeds it.
//   node code_size.mjs DIST
// Prints "start RAW_BYTES BROTLI_BYTES" and "whole RAW_BYTES BROTLI_BYTES".
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const dist = path.resolve(process.argv[2] ?? 'ui/dist');
const sizes = (file) => {
  const bytes = readFileSync(path.join(dist, file));
  const packed = brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11 },
  });
  return [bytes.length, packed.length];
};
const sum = (files) =>
  files.map(sizes).reduce(([a, b], [c, d]) => [a + c, b + d], [0, 0]).join(' ');

const page = readFileSync(path.join(dist, 'index.html'), 'utf8');
const named = [...page.matchAll(/<(?:script|link)\b[^>]*?(?:src|href)="\/([^"]+\.(?:js|css))"/g)].map(
  (m) => m[1],
);
const code = (dir) =>
  readdirSync(path.join(dist, dir), { withFileTypes: true }).flatMap((entry) => {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) return code(file);
    return /\.(js|css|html)$/.test(entry.name) ? [file] : [];
  });

console.log(`start ${sum(['index.html', ...new Set(named)])}`);
console.log(`whole ${sum(code('.'))}`);
