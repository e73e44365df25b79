// A paper's file and pages for the paper stage, from the PDF the stand-in holds (routes/papers.mjs).
//
//   GET   /paper-reviews/:id/pdf                 the PDF as it was given (application/pdf)
//   GET   /paper-reviews/:id/pages/:n.png?scale  page n rendered by poppler's pdftoppm at 72 × scale
//                                               dpi (scale 1–4, 2 when absent), cached per file
//   PATCH /paper-reviews/:id/annotations         {user_annotations: [...]}: replaces the user's marks
//
// Tests seed failures per family with `paper_failures` {pages|pdf|annotations: status} and slow
// answers with `paper_delays` {pages|annotations: ms}, as the other paper routes read them.
import { execFile } from 'node:child_process';
import { injectedFailure, rawResponse } from '../helpers.mjs';
import { findPaper, paperAnswer, paperPdfOf } from './papers.mjs';

const MAX_MARKS = 5000;
const MAX_MARK_BYTES = 2_000_000;
const NOT_FOUND = { detail: 'Artigo não encontrado.' };
const NO_PDF = { detail: 'Este artigo não tem PDF guardado.' };

// Renders per PDF buffer: an upload or reset brings a new buffer, so stale pages fall away with it.
const renders = new WeakMap();

function renderPage(pdf, page, scale) {
  let pages = renders.get(pdf);
  if (!pages) renders.set(pdf, (pages = new Map()));
  const key = `${page}@${scale}`;
  if (!pages.has(key)) {
    const rendering = new Promise((resolve, reject) => {
      const child = execFile(
        'pdftoppm',
        ['-png', '-r', String(72 * scale), '-f', String(page), '-l', String(page), '-singlefile', '-'],
        { encoding: 'buffer', maxBuffer: 64 * 1024 * 1024, timeout: 20_000 },
        (error, stdout) => (error || stdout.length === 0 ? reject(error ?? new Error('empty render')) : resolve(stdout)),
      );
      child.stdin.on('error', () => {});
      child.stdin.end(pdf);
    });
    // A failed render is not kept, so a page that failed once may render on the next request.
    rendering.catch(() => pages.delete(key));
    pages.set(key, rendering);
  }
  return pages.get(key);
}

const failed = (ctx, family) => injectedFailure(ctx, 'paper_failures', family, 'O serviço de artigos está indisponível no momento. Tente de novo em instantes.');

function pause(ctx, family) {
  const ms = ctx.state.paper_delays?.[family] ?? 0;
  return ms > 0 ? new Promise((resolve) => setTimeout(resolve, ms)) : Promise.resolve();
}

function scaleOf(value) {
  if (value === null || value === '') return 2;
  const scale = Number(value);
  return Number.isFinite(scale) && scale >= 1 && scale <= 4 ? Math.round(scale * 4) / 4 : null;
}

// The name in Content-Disposition: plain ASCII in `filename`, the whole name in `filename*`.
function disposition(name) {
  const ascii = name.normalize('NFD').replace(/[^\x20-\x7e]/g, '').replace(/["\\]/g, '') || 'paper.pdf';
  return `inline; filename="${ascii}"; filename*=UTF-8''${encodeURIComponent(name)}`;
}

function validMarks(list) {
  if (!Array.isArray(list)) return 'Envie `user_annotations` como uma lista.';
  if (list.length > MAX_MARKS) return `No máximo ${MAX_MARKS} anotações por artigo.`;
  if (!list.every((mark) => mark && typeof mark === 'object' && !Array.isArray(mark) && typeof mark.id === 'string')) {
    return 'Cada anotação precisa ser um objeto com `id`.';
  }
  if (Buffer.byteLength(JSON.stringify(list)) > MAX_MARK_BYTES) return 'As anotações passam do tamanho permitido.';
  return null;
}

export default function registerPaperPages(router, app) {
  router.get('/paper-reviews/:id/pdf', async (ctx) => {
    if (failed(ctx, 'pdf')) return undefined;
    const paper = findPaper(app, ctx.user.user_id, ctx.params.id);
    if (!paper) return ctx.json(404, NOT_FOUND);
    const pdf = paperPdfOf(app, ctx.user.user_id, paper.id);
    if (!pdf) return ctx.json(404, NO_PDF);
    const name = paper.pdf_filename || 'paper.pdf';
    return rawResponse(pdf, { contentType: 'application/pdf', headers: { 'Content-Disposition': disposition(name) } });
  });

  router.get('/paper-reviews/:id/pages/:file', async (ctx) => {
    const match = /^(\d{1,4})\.png$/.exec(ctx.params.file);
    if (!match) return ctx.json(404, { detail: 'Página não encontrada.' });
    const page = Number(match[1]);
    const scale = scaleOf(ctx.query.get('scale'));
    if (scale === null) return ctx.json(422, { detail: 'A escala deve ficar entre 1 e 4.' });
    await pause(ctx, 'pages');
    if (failed(ctx, 'pages')) return undefined;
    const paper = findPaper(app, ctx.user.user_id, ctx.params.id);
    if (!paper) return ctx.json(404, NOT_FOUND);
    const pdf = paperPdfOf(app, ctx.user.user_id, paper.id);
    if (!pdf) return ctx.json(404, NO_PDF);
    if (page < 1) return ctx.json(404, { detail: `A página ${page} não existe neste PDF.` });
    try {
      const png = await renderPage(pdf, page, scale);
      return rawResponse(png, { contentType: 'image/png', headers: { 'Cache-Control': 'private, max-age=300' } });
    } catch {
      return ctx.json(404, { detail: `A página ${page} não existe neste PDF.` });
    }
  });

  router.patch('/paper-reviews/:id/annotations', async (ctx) => {
    await pause(ctx, 'annotations');
    if (failed(ctx, 'annotations')) return undefined;
    const paper = findPaper(app, ctx.user.user_id, ctx.params.id);
    if (!paper) return ctx.json(404, NOT_FOUND);
    const list = ctx.body?.user_annotations;
    const problem = validMarks(list);
    if (problem) return ctx.json(422, { detail: problem });
    paper.user_annotations = structuredClone(list);
    paper.updated_at = new Date().toISOString();
    return paperAnswer(paper);
  });
}
