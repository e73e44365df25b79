// The content security policy exactly as the host serves it with index.html: the directive table of
// the application context (read from its source, so the two cannot drift apart), the asset packer's
// nonce placeholder on every script tag and hashes of inline scripts and styles, and the asset
// protocol's per-response rework (a fresh nonce for each placeholder, added to script-src).
import { createHash, randomBytes } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const APP_CONTEXT = fileURLToPath(new URL('../../../src/app_context.cpp', import.meta.url));
export const SCRIPT_NONCE_PLACEHOLDER = '__QM_SCRIPT_NONCE__';
export const STYLE_NONCE_PLACEHOLDER = '__QM_STYLE_NONCE__';

/** The policy text for a service origin, built from the host's own directive table. */
export function hostPolicy(serviceOrigin) {
  const source = readFileSync(APP_CONTEXT, 'utf8');
  const table = /content_security_policy\s*\([^)]*\)\s*\{([\s\S]*?)\n\}/.exec(source)?.[1] ?? '';
  const directives = [];
  const entry = /\{\s*"([a-z-]+)"\s*,\s*"([^"]*)"\s*(\+\s*service_origin)?\s*\}/g;
  for (let m; (m = entry.exec(table)); ) directives.push(`${m[1]} ${m[2]}${m[3] ? serviceOrigin : ''}`);
  if (!directives.some((d) => d.startsWith('script-src '))) {
    throw new Error(`Could not read the content security policy's directives from ${APP_CONTEXT}`);
  }
  return directives.join('; ');
}

const sha256 = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

function hasAttribute(tagLow, name) {
  return new RegExp(`[\\s]${name}(\\s*=|\\s|>|$)`).test(tagLow);
}

/** What the asset packer does to an HTML file: nonce placeholders and inline hashes. */
export function packHtml(html) {
  const hashes = [];
  const body = html.replace(/<(script|style)(?=[\s>/])([^>]*)>([\s\S]*?)(<\/\1|$)/gi, (all, name, attrs, content, close) => {
    const script = name.toLowerCase() === 'script';
    let tag = `<${name}${attrs}>`;
    const tagLow = tag.toLowerCase();
    if (script && !hasAttribute(tagLow, 'nonce')) tag = `<${name} nonce="${SCRIPT_NONCE_PLACEHOLDER}"${attrs}>`;
    if ((!script || !hasAttribute(tagLow, 'src')) && content !== '') hashes.push({ kind: script ? 'script' : 'style', source: sha256(content) });
    return tag + content + close;
  });
  return { body, hashes };
}

function extend(directives, name, nonces, hashes) {
  const extra = [...nonces.map((n) => `'nonce-${n}'`), ...hashes].join(' ');
  if (!extra) return;
  const at = directives.findIndex((d) => d === name || d.startsWith(`${name} `));
  if (at >= 0) directives[at] += ` ${extra}`;
  else directives.push(`${name} ${extra}`);
}

function fillNonces(html, placeholder) {
  const nonces = [];
  const body = html.split(placeholder).reduce((acc, part, i) => {
    if (i === 0) return part;
    const nonce = randomBytes(16).toString('base64');
    nonces.push(nonce);
    return acc + nonce + part;
  }, '');
  return { body, nonces };
}

/** The asset protocol's rework of one packed page: fresh nonces, policy header extended. */
export function reworkPage(packed, policy) {
  const directives = policy.split(';').map((d) => d.trim()).filter(Boolean);
  const scripts = fillNonces(packed.body, SCRIPT_NONCE_PLACEHOLDER);
  extend(directives, 'script-src', scripts.nonces, packed.hashes.filter((h) => h.kind === 'script').map((h) => h.source));
  const styles = fillNonces(scripts.body, STYLE_NONCE_PLACEHOLDER);
  extend(directives, 'style-src', styles.nonces, packed.hashes.filter((h) => h.kind === 'style').map((h) => h.source));
  return { body: styles.body, policy: directives.join('; ') };
}
