// Serves the built page (web-dist) the way the host's asset protocol does: content type by
// extension, every unknown path answered with index.html, and HTML with the host's reworked
// content security policy and a fresh script nonce per response.
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import { join, normalize } from 'node:path';
import { hostPolicy, packHtml, reworkPage } from './content-policy.mjs';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.json': 'application/json', '.map': 'application/json', '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg',
  '.gif': 'image/gif', '.webp': 'image/webp', '.ico': 'image/vnd.microsoft.icon', '.woff': 'font/woff',
  '.woff2': 'font/woff2', '.ttf': 'font/ttf', '.otf': 'font/otf', '.wasm': 'application/wasm',
  '.txt': 'text/plain', '.mp3': 'audio/mpeg', '.wav': 'audio/wav', '.mp4': 'video/mp4', '.webm': 'video/webm',
};

function typeOf(path) {
  const ext = Object.keys(TYPES).find((e) => path.endsWith(e));
  return ext ? TYPES[ext] : 'application/octet-stream';
}

async function tryRead(root, key) {
  const path = normalize(join(root, key));
  if (!path.startsWith(normalize(root))) return null;
  try {
    return await readFile(path);
  } catch {
    return null;
  }
}

export async function startStaticServer({ root, serviceOrigin }) {
  const policy = hostPolicy(serviceOrigin);
  const server = http.createServer(async (req, res) => {
    try {
      let p = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+|\/+$/g, '');
      const key = p === '' ? '/index.html' : `/${p}`;
      let found = null;
      let body = null;
      for (const candidate of [key, `${key}.html`, `${key}/index.html`, '/index.html']) {
        if ((body = await tryRead(root, candidate))) {
          found = candidate;
          break;
        }
      }
      if (!body) {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        res.end('Not found');
        return;
      }
      const headers = { 'Content-Type': typeOf(found), 'Cache-Control': 'no-store' };
      if (found.endsWith('.html')) {
        const page = reworkPage(packHtml(body.toString('utf8')), policy);
        headers['Content-Security-Policy'] = page.policy;
        body = Buffer.from(page.body, 'utf8');
      }
      res.writeHead(200, headers);
      res.end(body);
    } catch (error) {
      res.writeHead(500, { 'Content-Type': 'text/plain' });
      res.end(String(error));
    }
  });
  const port = await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server.address().port));
  });
  return {
    origin: `http://127.0.0.1:${port}`,
    policy,
    close: () => new Promise((r) => {
      server.closeAllConnections?.();
      server.close(() => r());
    }),
  };
}
