// Files added to a study track as sources (a PDF, a text, a handwritten page as PNG), kept in
// state.study[uid].sources with their bytes beside them in state.study[uid].source_files:
//
//   POST /study/tracks/by-id/:track/sources   multipart, field "file" → {source_id, status, title}
//
// The source starts "PROCESSING", as the service indexes it; tests make the upload fail with
// POST /__control/seed {"study_failures": {"sources": 503}}.
import { randomUUID } from 'node:crypto';
import { studyOf } from './study.mjs';

export const MAX_SOURCE_BYTES = 20 * 1024 * 1024;
const ACCEPTED_TYPES = new Set(['application/pdf', 'image/png', 'image/jpeg', 'text/plain', 'text/markdown']);
const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

const detail = (ctx, status, text) => ctx.json(status, { detail: text });

export default function registerStudySources(router) {
  router.post('/study/tracks/by-id/:track/sources', (ctx) => {
    const failure = ctx.state.study_failures?.sources;
    if (Number.isInteger(failure)) return detail(ctx, failure, 'Serviço de estudo indisponível no momento.');
    const mine = studyOf(ctx.state, ctx.user.user_id);
    const track = mine.tracks.find((t) => String(t.id) === String(ctx.params.track));
    if (!track) return detail(ctx, 404, 'Trilha não encontrada.');
    const file = ctx.body?.__multipart ? ctx.body.fields.file : undefined;
    if (!file || !Buffer.isBuffer(file.data)) return detail(ctx, 422, 'Envie o arquivo no campo "file".');
    if (file.data.length === 0) return detail(ctx, 422, 'O arquivo está vazio.');
    if (file.data.length > MAX_SOURCE_BYTES) return detail(ctx, 413, 'Arquivo grande demais (máximo de 20 MB).');
    const type = String(file.type ?? '').toLowerCase();
    if (!ACCEPTED_TYPES.has(type)) return detail(ctx, 415, 'Tipo de arquivo não aceito: envie PDF, PNG, JPEG ou texto.');
    if (type === 'image/png' && !file.data.subarray(0, 8).equals(PNG_SIGNATURE)) {
      return detail(ctx, 422, 'O arquivo não é um PNG válido.');
    }
    const id = `src-${randomUUID().slice(0, 8)}`;
    const title = file.filename || 'arquivo';
    mine.sources ??= [];
    mine.sources.push({ id, track_id: track.id, title, kind: 'file', status: 'PROCESSING', meta: { indexed_pages: 0 }, error: null });
    mine.source_files ??= {};
    mine.source_files[id] = { type, bytes: file.data.length };
    return { source_id: id, status: 'PROCESSING', title };
  });
}
