#!/usr/bin/env node
// Renders the bundle icons from the product icon: PNGs with rsvg-convert, the Windows .ico with
// ImageMagick, and the macOS .icns written here (a header and PNG entries; no tool on Debian writes it).
// Usage: node tools/render-icons.mjs <favicon.svg> <output folder>
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';

const [svg, outDir] = process.argv.slice(2);
if (!svg || !outDir) {
  console.error('usage: render-icons.mjs <favicon.svg> <output folder>');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

function png(size, file) {
  const out = join(outDir, file);
  execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), '-f', 'png', '-o', out, svg]);
  return out;
}

png(32, '32x32.png');
png(128, '128x128.png');
png(256, '128x128@2x.png');

// .ico: the usual Windows sizes in one file.
const icoParts = [16, 24, 32, 48, 64, 128, 256].map((size) => png(size, `ico-${size}.png`));
execFileSync('convert', [...icoParts, join(outDir, 'icon.ico')]);
for (const part of icoParts) rmSync(part);

// .icns: "icns", total length, then entries of type, length and PNG bytes (big-endian lengths).
const icnsTypes = [
  ['icp4', 16], ['icp5', 32], ['icp6', 64], ['ic07', 128], ['ic08', 256], ['ic09', 512], ['ic10', 1024],
];
const entries = icnsTypes.map(([type, size]) => {
  const file = png(size, `icns-${size}.png`);
  const data = readFileSync(file);
  rmSync(file);
  const head = Buffer.alloc(8);
  head.write(type, 0, 'ascii');
  head.writeUInt32BE(data.length + 8, 4);
  return Buffer.concat([head, data]);
});
const body = Buffer.concat(entries);
const header = Buffer.alloc(8);
header.write('icns', 0, 'ascii');
header.writeUInt32BE(body.length + 8, 4);
writeFileSync(join(outDir, 'icon.icns'), Buffer.concat([header, body]));
