// Long-term wishes over state.wishes (keyed by user id), each planned into recurring quests of
// state.game.recurring that carry its `wish_id` (the demo's among the others of
// fixtures/demo/game.json), so the Today and progress pages count the same goals the wishes list.
// Times may be relative ("@-3d").
//
//   GET    /game/wishes/:uid?status=     the wishes, newest first
//   GET    /game/wishes/:uid/:id/quests  the recurring quests linked to the wish
//   POST   /wishes/plan {title, description}  creates the wish and 2–3 linked quests → the wish
//   PUT    /game/wishes/:uid/:id {status}     → the wish
//   DELETE /game/wishes/:uid/:id              cancels the linked quests → {ok: true}
//
// Changes announce WISH (and QUEST for the goals) stream events. Tests make a family fail with
// `wish_failures` {list|quests|plan|update|delete: status}.
import { injectedFailure, userList, validationError } from '../helpers.mjs';
import { localDate, resolveTimes } from '../times.mjs';

export const WISH_STATUSES = ['ACTIVE', 'PAUSED', 'COMPLETED', 'ABANDONED'];
const DAY = 86_400_000;
const notFound = { detail: 'Desejo não encontrado.' };

function wishesOf(state, userId) {
  return userList(state, 'wishes', userId);
}

function recurringOf(state, userId) {
  return userList((state.game ??= {}), 'recurring', userId);
}

const failed = (ctx, family) => injectedFailure(ctx, 'wish_failures', family, 'Serviço de desejos indisponível.');

// The plan: a daily practice, a weekly review and, for longer titles, a custom-days exercise.
export function planGoals(title, wishId, now = Date.now()) {
  const topic = title.charAt(0).toLowerCase() + title.slice(1);
  const base = (n, g) => ({
    id: `rq-w${now.toString(36)}-${n}`,
    wish_id: wishId,
    status: 'ACTIVE',
    progress_current: 0,
    start_date: localDate(now),
    end_date: localDate(now + g.progress_total * DAY),
    ...g,
  });
  const goals = [
    base(1, { title: `Praticar: ${topic}`, description: 'Uma prática curta todos os dias.', recurrence: 'DAILY', custom_days: [], progress_total: 30, reward_exp_per_day: 15, objective_per_day: '20 minutos de prática focada', card_name_template: `Prática: ${topic}`, card_difficulty: 2, card_labels: ['desejo'] }),
    base(2, { title: `Revisar o progresso em ${topic}`, description: 'Uma revisão por semana do que mudou.', recurrence: 'WEEKLY', custom_days: [], progress_total: 12, reward_exp_per_day: 10, objective_per_day: 'Anotar o que aprendeu na semana', card_name_template: `Revisão: ${topic}`, card_difficulty: 3, card_labels: ['desejo', 'revisão'] }),
  ];
  if (title.length > 20) {
    goals.push(base(3, { title: `Exercícios aplicados: ${topic}`, description: 'Exercícios completos às segundas, quartas e sextas.', recurrence: 'CUSTOM', custom_days: [1, 3, 5], progress_total: 30, reward_exp_per_day: 20, objective_per_day: 'Um exercício completo', card_name_template: `Exercício: ${topic}`, card_difficulty: 5, card_labels: ['desejo', 'prática'] }));
  }
  return goals;
}

let counter = 0;

export default function registerWishes(router, app) {
  const event = (userId, type, name, metadata) => app.pushEvent(userId, { event_type: type, event: name, metadata });
  const find = (ctx) => wishesOf(ctx.state, ctx.user.user_id).find((w) => String(w.id) === ctx.params.id);

  router.get('/game/wishes/:uid', (ctx) => {
    if (failed(ctx, 'list')) return undefined;
    const status = ctx.query.get('status');
    const list = resolveTimes(wishesOf(ctx.state, ctx.user.user_id));
    return list.filter((w) => !status || w.status === status).sort((a, b) => Date.parse(b.created_at) - Date.parse(a.created_at));
  }, { owner: 'uid' });

  router.get('/game/wishes/:uid/:id/quests', (ctx) => {
    if (failed(ctx, 'quests')) return undefined;
    if (!find(ctx)) return ctx.json(404, notFound);
    return resolveTimes(recurringOf(ctx.state, ctx.user.user_id).filter((q) => q.wish_id === ctx.params.id && q.status !== 'CANCELLED'));
  }, { owner: 'uid' });

  router.post('/wishes/plan', (ctx) => {
    if (failed(ctx, 'plan')) return undefined;
    const title = typeof ctx.body?.title === 'string' ? ctx.body.title.trim() : '';
    if (!title) return ctx.json(422, validationError('title', 'Descreva o desejo.'));
    const userId = ctx.user.user_id;
    const now = Date.now();
    counter += 1;
    const id = `w-${now.toString(36)}-${counter}`;
    const goals = planGoals(title, id, now);
    const wish = {
      id,
      title,
      description: typeof ctx.body?.description === 'string' ? ctx.body.description.trim() : '',
      plan_summary: `${goals.length} metas recorrentes para começar: prática diária e revisão semanal.`,
      status: 'ACTIVE',
      created_at: new Date(now).toISOString(),
    };
    wishesOf(ctx.state, userId).push(wish);
    recurringOf(ctx.state, userId).push(...goals);
    event(userId, 'WISH', 'CREATED', { wish_id: id, title });
    for (const g of goals) event(userId, 'QUEST', 'CREATED', { quest_id: g.id, title: g.title });
    return wish;
  });

  router.put('/game/wishes/:uid/:id', (ctx) => {
    if (failed(ctx, 'update')) return undefined;
    const wish = find(ctx);
    if (!wish) return ctx.json(404, notFound);
    const status = ctx.body?.status;
    if (!WISH_STATUSES.includes(status)) {
      return ctx.json(422, validationError('status', `Status inválido: ${String(status)}`));
    }
    wish.status = status;
    event(ctx.user.user_id, 'WISH', 'UPDATED', { wish_id: wish.id, status });
    return resolveTimes(wish);
  }, { owner: 'uid' });

  router.delete('/game/wishes/:uid/:id', (ctx) => {
    if (failed(ctx, 'delete')) return undefined;
    const list = wishesOf(ctx.state, ctx.user.user_id);
    const index = list.findIndex((w) => String(w.id) === ctx.params.id);
    if (index === -1) return ctx.json(404, notFound);
    list.splice(index, 1);
    for (const q of recurringOf(ctx.state, ctx.user.user_id)) {
      if (q.wish_id === ctx.params.id && q.status !== 'CANCELLED') {
        q.status = 'CANCELLED';
        event(ctx.user.user_id, 'QUEST', 'UPDATED', { quest_id: q.id, status: 'CANCELLED' });
      }
    }
    event(ctx.user.user_id, 'WISH', 'DELETED', { wish_id: ctx.params.id });
    return { ok: true };
  }, { owner: 'uid' });
}
