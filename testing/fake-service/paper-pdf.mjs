// The stand-in's paper tools: a small text-only PDF writer (the pages of a paper whose layout the
// stand-in knows but whose file it was never given) and a layout reader built on poppler's
// pdfinfo / pdftotext, which turns a PDF into the page sizes and text blocks the page reads.
import { execFile } from 'node:child_process';
import { mkdtemp, rm, writeFile, readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const PAGE_W = 612;
const PAGE_H = 792;

// Helvetica in WinAnsi covers Latin-1; the rest is written the way one types it on a plain keyboard.
const PLAIN = {
  'τ': 't', 'β': 'b', 'λ': 'l', 'α': 'a', 'θ': 'theta', 'Δ': 'D', 'Σ': 'S', 'π': 'pi', 'ℝ': 'R',
  '∈': 'em', '→': '->', '←': '<-', '≤': '<=', '≥': '>=', '≈': '~', '−': '-', '⟨': '<', '⟩': '>', '∞': 'inf',
  '₀': '0', '₁': '1', '₂': '2', '₃': '3', 'ᵢ': 'i', 'ⱼ': 'j', 'ₖ': 'k', 'ₙ': 'n', 'ⁿ': '^n', '³': '3',
  '—': '-', '–': '-', '…': '...', '“': '"', '”': '"', '‘': "'", '’': "'",
};

function latin1(text) {
  let out = '';
  for (const ch of String(text)) {
    const code = ch.codePointAt(0);
    if (PLAIN[ch] !== undefined) out += PLAIN[ch];
    else if (code < 256) out += ch;
    else out += '?';
  }
  return out;
}

const escapePdf = (text) => text.replace(/[\\()]/g, (c) => `\\${c}`);

function wrap(text, maxChars) {
  const lines = [];
  let line = '';
  for (const word of text.split(/\s+/).filter(Boolean)) {
    if (line && line.length + 1 + word.length > maxChars) {
      lines.push(line);
      line = word;
    } else line = line ? `${line} ${word}` : word;
  }
  if (line) lines.push(line);
  return lines;
}

/**
 * A PDF of text blocks: pages [{width?, height?, blocks: [{id, text, bbox}]}], each block's text
 * wrapped inside its rectangle (page fractions); blocks whose id ends in "title" or "heading" are bold.
 */
export function textPdf(pages) {
  const objects = [];
  const add = (body) => {
    objects.push(body);
    return objects.length;
  };
  const catalog = add(null);
  const pagesId = add(null);
  const regular = add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>');
  const bold = add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>');
  const kids = [];
  for (const page of pages.length ? pages : [{ blocks: [] }]) {
    const w = Number(page.width) > 0 ? Number(page.width) : PAGE_W;
    const h = Number(page.height) > 0 ? Number(page.height) : PAGE_H;
    let stream = '';
    for (const block of page.blocks ?? []) {
      const [x0, y0, x1, y1] = block.bbox ?? [0.1, 0.1, 0.9, 0.2];
      const strong = /(title|heading)$/.test(block.id ?? '');
      const size = /title$/.test(block.id ?? '') && (block.id ?? '').startsWith('p1-') ? 15 : strong ? 12 : 9.5;
      const lead = size * 1.3;
      const lines = wrap(latin1(block.text ?? ''), Math.max(8, Math.floor(((x1 - x0) * w) / (size * 0.5))));
      let y = h - y0 * h - size;
      stream += `BT /F${strong ? 2 : 1} ${size} Tf\n`;
      for (const text of lines) {
        if (y < h - y1 * h - lead) break;
        stream += `1 0 0 1 ${(x0 * w).toFixed(2)} ${y.toFixed(2)} Tm (${escapePdf(text)}) Tj\n`;
        y -= lead;
      }
      stream += 'ET\n';
    }
    const content = add(`<< /Length ${Buffer.byteLength(stream, 'latin1')} >>\nstream\n${stream}endstream`);
    kids.push(
      add(`<< /Type /Page /Parent ${pagesId} 0 R /MediaBox [0 0 ${w} ${h}] /Resources << /Font << /F1 ${regular} 0 R /F2 ${bold} 0 R >> >> /Contents ${content} 0 R >>`),
    );
  }
  objects[catalog - 1] = `<< /Type /Catalog /Pages ${pagesId} 0 R >>`;
  objects[pagesId - 1] = `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(' ')}] /Count ${kids.length} >>`;

  let out = '%PDF-1.4\n%\xe2\xe3\xcf\xd3\n';
  const offsets = [];
  objects.forEach((body, i) => {
    offsets.push(Buffer.byteLength(out, 'latin1'));
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = Buffer.byteLength(out, 'latin1');
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const at of offsets) out += `${String(at).padStart(10, '0')} 00000 n \n`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}

export function looksLikePdf(bytes) {
  return Buffer.isBuffer(bytes) && bytes.subarray(0, 5).toString('latin1') === '%PDF-';
}

function run(cmd, args) {
  return new Promise((resolve, reject) => {
    execFile(cmd, args, { maxBuffer: 32 * 1024 * 1024, timeout: 20_000 }, (err, stdout) => (err ? reject(err) : resolve(stdout)));
  });
}

const decodeEntities = (text) =>
  text.replace(/&(amp|lt|gt|quot|apos|#\d+);/g, (m, name) =>
    ({ amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" })[name] ?? String.fromCodePoint(Number(name.slice(1))),
  );
const round = (n) => Math.round(n * 10_000) / 10_000;

/**
 * The layout of a PDF: {page_count, pages_meta: [{page, width, height, blocks: [{id, text, bbox}]}]},
 * or null when poppler cannot read it. At most `maxPages` pages are read.
 */
export async function readPdfLayout(bytes, { maxPages = 40 } = {}) {
  const dir = await mkdtemp(join(tmpdir(), 'quillmark-paper-'));
  try {
    const file = join(dir, 'paper.pdf');
    await writeFile(file, bytes);
    const info = await run('pdfinfo', [file]);
    const pageCount = Number(/^Pages:\s+(\d+)/m.exec(info)?.[1] ?? 0);
    if (!pageCount) return null;
    await run('pdftotext', ['-bbox-layout', '-f', '1', '-l', String(Math.min(pageCount, maxPages)), file, join(dir, 'layout.html')]);
    const html = await readFile(join(dir, 'layout.html'), 'utf8');
    const pages = [];
    for (const [, w, h, body] of html.matchAll(/<page width="([\d.]+)" height="([\d.]+)">([\s\S]*?)<\/page>/g)) {
      const width = Number(w);
      const height = Number(h);
      const page = pages.length + 1;
      const blocks = [];
      for (const [, x0, y0, x1, y1, inner] of body.matchAll(/<block xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([\s\S]*?)<\/block>/g)) {
        const text = [...inner.matchAll(/<word[^>]*>([^<]*)<\/word>/g)].map((m) => decodeEntities(m[1])).join(' ').trim();
        if (!text) continue;
        blocks.push({ id: `p${page}-b${blocks.length + 1}`, text, bbox: [round(x0 / width), round(y0 / height), round(x1 / width), round(y1 / height)] });
      }
      pages.push({ page, width: round(width), height: round(height), blocks });
    }
    return { page_count: pageCount, pages_meta: pages };
  } catch {
    return null;
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}
