// The sources of a study track (a PDF, a text, a web page, a handwritten page as PNG), kept in
// state.study[uid].sources with the bytes of files beside them in state.study[uid].source_files:
//
//   GET    /study/tracks/by-id/:track/sources                  {sources, indexing, configured}
//   POST   /study/tracks/by-id/:track/sources                  multipart, field "file" → {source_id, status, title}
//   POST   /study/tracks/by-id/:track/sources/url              {url} → {source_id, status, title}
//   POST   /study/tracks/by-id/:track/sources/:source/retry    an ERROR source back to PROCESSING
//   DELETE /study/tracks/by-id/:track/sources/:source          the source leaves the track
//
// A source starts "PROCESSING", as the service indexes it, and is "READY" once `processing_ms`
// (state.study_index_ms, 3000 by default; a source may carry its own) have passed since it was
// first seen; it is "ERROR" instead when its title contains a key of
// state.study_source_failures ({text: message}). Adding what the track already holds READY
// answers READY at once. Sources of kind "imported" cannot be retried. state.study_engine_configured
// false says the study engine is not set up (the list reports `configured: false`). Tests make
// the calls fail with POST /__control/seed {"study_failures": {"sources": 503}}.
import { randomUUID } from 'node:crypto';
import { injectedFailure } from '../helpers.mjs';
import { studyOf } from './study.mjs';

export const MAX_SOURCE_BYTES = 20 * 1024 * 1024;
export const DEFAULT_INDEX_MS = 3000;
const ACCEPTED_TYPES = new Set(['application/pdf', 'image/png', 'image/jpeg', 'text/plain', 'text/markdown']);
const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const FAILED_ACTION = 'Confira o arquivo e tente de novo.';

const detail = (ctx, status, text) => ctx.json(status, { detail: text });
const sameId = (a, b) => a !== undefined && a !== null && String(a) === String(b);

// Pages the indexer "found": a handful per file, more for a PDF.
function pagesOf(source) {
  const title = String(source.title ?? '').toLowerCase();
  if (title.endsWith('.pdf')) return 12 + (title.length % 30);
  if (title.endsWith('.png')) return 1;
  return 2 + (title.length % 6);
}

// Moves a PROCESSING source on once its time has passed; returns whether it changed.
function advance(state, source, now) {
  if (source.status !== 'PROCESSING') return false;
  source.processing_since ??= now;
  const wait = Number.isFinite(source.processing_ms) ? source.processing_ms : Number.isFinite(state.study_index_ms) ? state.study_index_ms : DEFAULT_INDEX_MS;
  if (now - source.processing_since < wait) return false;
  const failure = Object.entries(state.study_source_failures ?? {}).find(([text]) => String(source.title ?? '').includes(text));
  delete source.processing_since;
  if (failure) {
    source.status = 'ERROR';
    source.error = { message: failure[1], action: FAILED_ACTION };
  } else {
    source.status = 'READY';
    source.error = null;
    source.meta = { ...source.meta, indexed_pages: pagesOf(source) };
  }
  return true;
}

const view = ({ processing_since: _since, processing_ms: _ms, ...source }) => source;

function urlTitle(text) {
  try {
    const url = new URL(text);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : null;
  } catch {
    return null;
  }
}

export default function registerStudySources(router, app) {
  const studyEvent = (userId, event, metadata) => app.pushEvent(userId, { event_type: 'STUDY', event, metadata });

  // The failure seeded for sources, the user's records and the track; or null with an answer sent.
  function open(ctx) {
    if (injectedFailure(ctx, 'study_failures', 'sources', 'Serviço de estudo indisponível no momento.')) return null;
    const mine = studyOf(ctx.state, ctx.user.user_id);
    mine.sources ??= [];
    const track = mine.tracks.find((t) => sameId(t.id, ctx.params.track));
    if (!track) {
      detail(ctx, 404, 'Trilha não encontrada.');
      return null;
    }
    return { mine, track, sources: mine.sources.filter((s) => sameId(s.track_id, track.id)) };
  }

  // A new source, or the READY one of the same title the track already has.
  function add(ctx, { mine, track, sources }, title, kind) {
    const known = sources.find((s) => s.title === title && s.status === 'READY');
    if (known) return { source_id: known.id, status: 'READY', title };
    const id = `src-${randomUUID().slice(0, 8)}`;
    mine.sources.push({ id, track_id: track.id, title, kind, status: 'PROCESSING', meta: { indexed_pages: 0 }, error: null, processing_since: Date.now() });
    studyEvent(ctx.user.user_id, 'SOURCE_ADDED', { track_id: String(track.id), source_id: id });
    return { source_id: id, status: 'PROCESSING', title };
  }

  router.get('/study/tracks/by-id/:track/sources', (ctx) => {
    const opened = open(ctx);
    if (!opened) return undefined;
    const now = Date.now();
    for (const source of opened.sources) {
      if (advance(ctx.state, source, now)) {
        studyEvent(ctx.user.user_id, source.status === 'READY' ? 'SOURCE_READY' : 'SOURCE_FAILED', { track_id: String(opened.track.id), source_id: source.id });
      }
    }
    return {
      sources: opened.sources.map(view),
      indexing: opened.sources.filter((s) => s.status === 'PROCESSING').length,
      configured: ctx.state.study_engine_configured !== false,
    };
  });

  router.post('/study/tracks/by-id/:track/sources', (ctx) => {
    const opened = open(ctx);
    if (!opened) return undefined;
    const file = ctx.body?.__multipart ? ctx.body.fields.file : undefined;
    if (!file || !Buffer.isBuffer(file.data)) return detail(ctx, 422, 'Envie o arquivo no campo "file".');
    if (file.data.length === 0) return detail(ctx, 422, 'O arquivo está vazio.');
    if (file.data.length > MAX_SOURCE_BYTES) return detail(ctx, 413, 'Arquivo grande demais (máximo de 20 MB).');
    const type = String(file.type ?? '').toLowerCase();
    if (!ACCEPTED_TYPES.has(type)) return detail(ctx, 415, 'Tipo de arquivo não aceito: envie PDF, PNG, JPEG ou texto.');
    if (type === 'image/png' && !file.data.subarray(0, 8).equals(PNG_SIGNATURE)) {
      return detail(ctx, 422, 'O arquivo não é um PNG válido.');
    }
    const added = add(ctx, opened, file.filename || 'arquivo', 'file');
    opened.mine.source_files ??= {};
    if (added.status === 'PROCESSING') opened.mine.source_files[added.source_id] = { type, bytes: file.data.length };
    return added;
  });

  router.post('/study/tracks/by-id/:track/sources/url', (ctx) => {
    const opened = open(ctx);
    if (!opened) return undefined;
    const title = urlTitle(typeof ctx.body?.url === 'string' ? ctx.body.url.trim() : '');
    if (!title) return detail(ctx, 422, 'Informe um endereço http:// ou https:// válido.');
    return add(ctx, opened, title, 'url');
  });

  router.post('/study/tracks/by-id/:track/sources/:source/retry', (ctx) => {
    const opened = open(ctx);
    if (!opened) return undefined;
    const source = opened.sources.find((s) => sameId(s.id, ctx.params.source));
    if (!source) return detail(ctx, 404, 'Fonte não encontrada.');
    if (source.kind === 'imported') return detail(ctx, 409, 'Fontes importadas não podem ser reenviadas: remova e envie o arquivo de novo.');
    if (source.status !== 'ERROR') return detail(ctx, 409, 'Só uma fonte com erro volta para a fila.');
    // The retried file indexes this time.
    Object.assign(source, { status: 'PROCESSING', error: null, processing_since: Date.now() });
    for (const text of Object.keys(ctx.state.study_source_failures ?? {})) {
      if (String(source.title ?? '').includes(text)) delete ctx.state.study_source_failures[text];
    }
    studyEvent(ctx.user.user_id, 'SOURCE_RETRIED', { track_id: String(opened.track.id), source_id: source.id });
    return { source_id: source.id, status: 'PROCESSING', title: source.title };
  });

  router.delete('/study/tracks/by-id/:track/sources/:source', (ctx) => {
    const opened = open(ctx);
    if (!opened) return undefined;
    const at = opened.mine.sources.findIndex((s) => sameId(s.id, ctx.params.source) && sameId(s.track_id, opened.track.id));
    if (at < 0) return detail(ctx, 404, 'Fonte não encontrada.');
    const [removed] = opened.mine.sources.splice(at, 1);
    delete opened.mine.source_files?.[removed.id];
    studyEvent(ctx.user.user_id, 'SOURCE_REMOVED', { track_id: String(opened.track.id), source_id: removed.id });
    return { source_id: removed.id, status: 'REMOVED', title: removed.title };
  });
}
