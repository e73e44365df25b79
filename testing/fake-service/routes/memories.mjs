// What the assistant remembers about each user, and the memory policy's audit, from
// state.memories[user_id] and state.memory_events[user_id] (fixtures/memories.json and
// fixtures/memory_events.json, demo data in fixtures/demo/). Times may be relative ("@-3d", see
// game.mjs).
//
//   GET    /memories/:uid                       {results}: the user's memories, newest first
//   POST   /memories/search {query, user_id, top_k}  {results}: scored by shared words, best first
//   DELETE /memories/:id                        404 unless the id is one of the caller's memories
//   GET    /memories/audit/:uid?days=7&limit=300
//            {totals, by_day (São Paulo dates, every day of the period), by_type, recent (newest first)}
//   POST   /memories/why {text, metadata?}      the policy's decision, nothing stored
//
// Each memory counts as a WRITTEN event at its creation; the other events are state.memory_events.
// Tests make a family fail with `memory_failures` {list|search|delete|audit|why: status}.
import { OTHER_ACCOUNT, injectedFailure, userList } from '../helpers.mjs';
import { localDate, resolveTimes } from '../times.mjs';

const DAY_MS = 86_400_000;
const TRIVIAL = new Set(['ok', 'okay', 'sim', 'não', 'nao', 'valeu', 'obrigado', 'obrigada', 'blz', 'beleza', 'certo', 'entendi', 'show', 'top']);
// Things that look like secrets: provider keys, bearer tokens, long random-looking runs.
const SECRET = /\b(?:sk-[A-Za-z0-9_-]{8,}|AKIA[0-9A-Z]{16}|gh[pousr]_[A-Za-z0-9]{20,}|xox[abpr]-[A-Za-z0-9-]{10,}|(?=[A-Za-z0-9_-]*\d)(?=[A-Za-z0-9_-]*[A-Za-z])[A-Za-z0-9_-]{32,})/;

export function memoriesOf(state, userId) {
  return userList(state, 'memories', userId);
}

const typeOf = (record) => String(record.metadata?.memory_type ?? record.metadata?.type ?? 'unknown').toLowerCase();
const newestFirst = (a, b) => Date.parse(b.created_at) - Date.parse(a.created_at);

export function words(text) {
  return new Set(String(text).toLowerCase().match(/[\p{L}\p{N}]{3,}/gu) ?? []);
}

/** Shared words over the geometric mean of both texts' word counts, 0 … 1. */
export function similarity(query, text) {
  const q = words(query);
  const t = words(text);
  if (q.size === 0 || t.size === 0) return 0;
  let shared = 0;
  for (const w of q) if (t.has(w)) shared += 1;
  return shared / Math.sqrt(q.size * t.size);
}

/** The policy: trivial texts and texts holding a secret are blocked; the rest is stored. */
export function decide(text, memoryType = 'conversation') {
  const trimmed = String(text ?? '').trim();
  const secret = SECRET.exec(trimmed);
  if (secret) {
    return { persist: false, reason: 'sensitive_content', sensitive_match: secret[0], context_pack_preview: '' };
  }
  const bare = trimmed.toLowerCase().replace(/[!.?,;:\s]+/g, ' ').trim();
  if (bare.length < 4 || TRIVIAL.has(bare) || words(bare).size < 2) {
    return { persist: false, reason: 'trivial_low_salience', sensitive_match: null, context_pack_preview: '' };
  }
  return {
    persist: true,
    reason: 'salient_new_fact',
    sensitive_match: null,
    context_pack_preview: `[memória · ${memoryType}]\n- ${trimmed}\n[perfil]\n- prefere respostas curtas e em português`,
  };
}

const failed = (ctx, family) => injectedFailure(ctx, 'memory_failures', family, 'Serviço de memória indisponível no momento.');

export default function registerMemories(router) {
  router.get('/memories/audit/:uid', (ctx) => {
    if (failed(ctx, 'audit')) return undefined;
    const days = Math.min(365, Math.max(1, Number.parseInt(ctx.query.get('days') ?? '7', 10) || 7));
    const limit = Math.min(1000, Math.max(1, Number.parseInt(ctx.query.get('limit') ?? '300', 10) || 300));
    const now = Date.now();
    // The period is the last `days` São Paulo dates, today included: a span of days × 24 hours
    // would touch one date more whenever it does not start at midnight there.
    const byDay = {};
    for (let t = now - (days - 1) * DAY_MS; t <= now; t += DAY_MS) byDay[localDate(t)] = { written: 0, blocked_trivial: 0, blocked_sensitive: 0 };
    const inPeriod = (e) => Date.parse(e.created_at) <= now && localDate(Date.parse(e.created_at)) in byDay;
    const written = resolveTimes(memoriesOf(ctx.state, ctx.user.user_id), now).map((m) => ({
      id: `ev-${m.id}`,
      event: 'WRITTEN',
      metadata: { memory_type: typeOf(m), reason: 'salient_new_fact' },
      created_at: m.created_at,
    }));
    const others = resolveTimes(ctx.state.memory_events?.[ctx.user.user_id] ?? [], now);
    const events = [...written, ...others].filter(inPeriod).sort(newestFirst);

    const totals = { WRITTEN: 0, BLOCKED_TRIVIAL: 0, BLOCKED_SENSITIVE: 0 };
    const byType = {};
    for (const e of events) {
      if (e.event in totals) totals[e.event] += 1;
      const day = byDay[localDate(Date.parse(e.created_at))];
      if (e.event === 'WRITTEN') {
        day.written += 1;
        const type = e.metadata?.memory_type ?? 'unknown';
        byType[type] = (byType[type] ?? 0) + 1;
      } else if (e.event === 'BLOCKED_TRIVIAL') day.blocked_trivial += 1;
      else if (e.event === 'BLOCKED_SENSITIVE') day.blocked_sensitive += 1;
    }
    return { totals, by_day: byDay, by_type: byType, recent: events.slice(0, limit) };
  }, { owner: 'uid' });

  router.get('/memories/:uid', (ctx) => {
    if (failed(ctx, 'list')) return undefined;
    return { results: resolveTimes(memoriesOf(ctx.state, ctx.user.user_id)).sort(newestFirst) };
  }, { owner: 'uid' });

  router.post('/memories/search', (ctx) => {
    if (failed(ctx, 'search')) return undefined;
    const { query, user_id: userId, top_k: topK } = ctx.body ?? {};
    if (userId !== undefined && userId !== ctx.user.user_id) return ctx.json(403, OTHER_ACCOUNT);
    if (typeof query !== 'string' || query.trim() === '') return ctx.json(422, { detail: 'A busca precisa de um texto.' });
    const k = Number.isInteger(topK) && topK > 0 ? Math.min(topK, 100) : 10;
    const results = resolveTimes(memoriesOf(ctx.state, ctx.user.user_id))
      .map((m) => ({ ...m, score: Math.round(similarity(query, m.memory) * 1000) / 1000 }))
      .filter((m) => m.score > 0)
      .sort((a, b) => b.score - a.score)
      .slice(0, k);
    return { results };
  });

  router.delete('/memories/:id', (ctx) => {
    if (failed(ctx, 'delete')) return undefined;
    const list = memoriesOf(ctx.state, ctx.user.user_id);
    const at = list.findIndex((m) => m.id === ctx.params.id);
    if (at < 0) return ctx.json(404, { detail: 'Memória não encontrada.' });
    list.splice(at, 1);
    return { deleted: true };
  });

  router.post('/memories/why', (ctx) => {
    if (failed(ctx, 'why')) return undefined;
    const { text, metadata } = ctx.body ?? {};
    if (typeof text !== 'string' || text.trim() === '') return ctx.json(422, { detail: 'Informe um texto para avaliar.' });
    return decide(text, typeof metadata?.memory_type === 'string' ? metadata.memory_type : 'conversation');
  });
}
