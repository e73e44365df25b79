// The user's notes, from state.notes (fixtures/demo/notes.json), keyed by user id.
//
//   GET    /notes[?q=&tag=&category=&pinned=]   newest change first; q searches title, content and tags
//   GET    /notes/tags                          {tags: [{name, count}]}, most used first
//   POST   /notes                               {title, content, tags, category, pinned} → the note
//   PUT    /notes/:id                           any of those members → the note
//   DELETE /notes/:id
//
// Each change announces a NOTE event on the stream. Times may be relative ("@-3h", see game.mjs).
// Tests make the reads fail with `notes_failures`: {"list": 503}.

import { injectedFailure, userList } from '../helpers.mjs';
import { resolveTimes } from '../times.mjs';

const FIELDS = ['title', 'content', 'tags', 'category', 'pinned'];
let created = 0;

function notesOf(state, userId) {
  return userList(state, 'notes', userId);
}

const fold = (text) => String(text ?? '').normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();

function clean(body) {
  const out = {};
  for (const field of FIELDS) if (body && field in body) out[field] = body[field];
  if ('tags' in out) out.tags = Array.isArray(out.tags) ? out.tags.map(String).filter((t) => t !== '') : [];
  if ('pinned' in out) out.pinned = out.pinned === true;
  return out;
}

export default function registerNotes(router, app) {
  const event = (userId, name, metadata) => app.pushEvent(userId, { event_type: 'NOTE', event: name, metadata });

  router.get('/notes', (ctx) => {
    if (injectedFailure(ctx, 'notes_failures', 'list', 'Notas indisponíveis no momento.')) return undefined;
    const q = fold(ctx.query.get('q'));
    const tag = ctx.query.get('tag');
    const category = ctx.query.get('category');
    const pinned = ctx.query.get('pinned');
    const notes = resolveTimes(notesOf(ctx.state, ctx.user.user_id));
    return notes
      .filter((n) => !q || fold(`${n.title} ${n.content} ${(n.tags ?? []).join(' ')}`).includes(q))
      .filter((n) => !tag || (n.tags ?? []).includes(tag))
      .filter((n) => !category || n.category === category)
      .filter((n) => pinned === null || String(n.pinned === true) === pinned)
      .sort((a, b) => Date.parse(b.updated_at) - Date.parse(a.updated_at));
  });

  router.get('/notes/tags', (ctx) => {
    const counts = new Map();
    for (const note of notesOf(ctx.state, ctx.user.user_id)) for (const tag of note.tags ?? []) counts.set(tag, (counts.get(tag) ?? 0) + 1);
    return { tags: [...counts].map(([name, count]) => ({ name, count })).sort((a, b) => b.count - a.count || a.name.localeCompare(b.name)) };
  });

  router.post('/notes', (ctx) => {
    const fields = clean(ctx.body);
    if (typeof fields.title !== 'string' && typeof fields.content !== 'string') return ctx.json(422, { detail: 'Informe um título ou um conteúdo.' });
    created += 1;
    const now = new Date().toISOString();
    const note = { id: `n-${Date.now().toString(36)}-${created}`, title: '', content: '', tags: [], category: 'geral', pinned: false, ...fields, created_at: now, updated_at: now };
    notesOf(ctx.state, ctx.user.user_id).unshift(note);
    event(ctx.user.user_id, 'CREATED', { note_id: note.id, title: note.title });
    return note;
  });

  router.put('/notes/:id', (ctx) => {
    const note = notesOf(ctx.state, ctx.user.user_id).find((n) => String(n.id) === ctx.params.id);
    if (!note) return ctx.json(404, { detail: 'Nota não encontrada.' });
    Object.assign(note, clean(ctx.body), { updated_at: new Date().toISOString() });
    event(ctx.user.user_id, 'UPDATED', { note_id: note.id });
    return resolveTimes(note);
  });

  router.delete('/notes/:id', (ctx) => {
    const notes = notesOf(ctx.state, ctx.user.user_id);
    const at = notes.findIndex((n) => String(n.id) === ctx.params.id);
    if (at < 0) return ctx.json(404, { detail: 'Nota não encontrada.' });
    notes.splice(at, 1);
    event(ctx.user.user_id, 'DELETED', { note_id: ctx.params.id });
    return null;
  });
}
