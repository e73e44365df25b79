// Sizes, read from the very table the executable carries (not from web-dist, which may be newer):
// the executable, the compressed web build, the core module, the two preloaded chunks, the style
// sheet and each other chunk, raw and gzipped (zlib's default level, as the web build's own check).
import { execFileSync } from 'node:child_process';
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

export function measureSizes({ executable, assetTool, extractDir }) {
  const entries = execFileSync(assetTool, ['--list'], { encoding: 'utf8' })
    .trim()
    .split('\n')
    .map((line) => {
      const [path, raw, brotli] = line.split(' ');
      return { path, raw: Number(raw), brotli: Number(brotli) };
    });
  execFileSync(assetTool, ['--extract', extractDir]);
  const file = (path) => readFileSync(join(extractDir, path.slice(1)));
  const sized = (path) => {
    const bytes = file(path);
    return { path, raw: bytes.length, gzip: gzipSync(bytes).length };
  };

  const html = file('/index.html').toString('utf8');
  const core = /<script\b[^>]*\btype="module"[^>]*\ssrc="([^"]+)"/.exec(html)?.[1];
  const preloads = [...html.matchAll(/<link\b[^>]*\brel="modulepreload"[^>]*\shref="([^"]+)"/g)].map((m) => m[1]);
  const styles = [...html.matchAll(/<link\b[^>]*\brel="stylesheet"[^>]*\shref="([^"]+)"/g)].map((m) => m[1]);
  if (!core) throw new Error('index.html of the table names no core module');
  const first = new Set([core, ...preloads]);
  const chunks = entries
    .filter((e) => e.path.endsWith('.js') && !first.has(e.path))
    .map((e) => sized(e.path))
    .sort((a, b) => b.gzip - a.gzip);

  return {
    executable: statSync(executable).size,
    compressed: entries.reduce((sum, e) => sum + e.brotli, 0),
    raw: entries.reduce((sum, e) => sum + e.raw, 0),
    entries: entries.length,
    core: sized(core),
    preloads: preloads.map(sized),
    styles: styles.map(sized),
    chunks,
  };
}

/** "charts-CHbyhS38.js" → "charts": the chunk's name without its content hash. */
export function chunkName(path) {
  const base = path.split('/').pop();
  return base.replace(/-[\w-]{8}(\.\w+)$/, '$1').replace(/\.(js|css)$/, '');
}
