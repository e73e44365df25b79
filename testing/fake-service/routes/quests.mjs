// Recurring quests over state.game.recurring (keyed by user id): suggestions from a goal, refined
// from feedback, created from an approved suggestion; status changes and deletion. The list
// itself is read through GET /game/recurring/:uid (routes/game.mjs).
//
//   POST   /recurring/suggest          {goal, context, duration_days}             → {suggestions}
//   POST   /recurring/refine           {goal, context, duration_days, previous_suggestions, feedback} → {suggestions}
//   POST   /recurring/:uid/create      a suggestion                               → the recurring quest
//   PUT    /game/recurring/:uid/:id    {status}                                   → the recurring quest
//   DELETE /recurring/:uid/:id                                                    → {ok: true}
//
// Each change announces a QUEST stream event, which is what refreshes the Today page.
import { userList, validationError } from '../helpers.mjs';
import { localDate } from '../times.mjs';

export const RECURRING_STATUSES = ['ACTIVE', 'PAUSED', 'COMPLETED', 'EXPIRED', 'CANCELLED', 'ABANDONED'];
const RECURRENCES = ['DAILY', 'WEEKDAY', 'WEEKLY', 'BIWEEKLY', 'CUSTOM'];
const DAY = 86_400_000;

const notFound = { detail: 'Meta recorrente não encontrada.' };

function recurringOf(state, userId) {
  return userList((state.game ??= {}), 'recurring', userId);
}

const text = (value) => (typeof value === 'string' ? value.trim() : '');

function days(value) {
  const n = Math.round(Number(value));
  return Number.isFinite(n) && n >= 1 ? Math.min(365, n) : 90;
}

// "Estudar Python diariamente" → "Estudar Python": the goal without its frequency words.
function subject(goal) {
  return goal.replace(/\b(diariamente|todo dia|todos os dias|por dia|semanalmente)\b/gi, '').replace(/\s+/g, ' ').trim() || goal;
}

export function suggestionsFor(goal, context, durationDays) {
  const topic = subject(goal);
  const lower = topic.charAt(0).toLowerCase() + topic.slice(1);
  const note = context ? ` Considerando: ${context}.` : '';
  return [
    {
      title: `${topic}: 30 minutos por dia`,
      description: `Uma sessão curta todos os dias para criar o hábito.${note}`,
      recurrence: 'DAILY',
      objective_per_day: `30 minutos de ${lower}`,
      card_name_template: `${topic} do dia`,
      card_difficulty: 2,
      card_labels: ['recorrente'],
      duration_days: durationDays,
    },
    {
      title: `${topic} em dias úteis`,
      description: `Exercícios práticos de segunda a sexta, com folga no fim de semana.${note}`,
      recurrence: 'WEEKDAY',
      objective_per_day: 'Resolver 3 exercícios',
      card_name_template: `Exercícios de ${lower}`,
      card_difficulty: 3,
      card_labels: ['recorrente', 'prática'],
      duration_days: durationDays,
    },
    {
      title: `Revisão semanal: ${lower}`,
      description: `Uma revisão maior por semana do que foi estudado.${note}`,
      recurrence: 'WEEKLY',
      objective_per_day: 'Revisar as anotações da semana',
      card_name_template: `Revisão de ${lower}`,
      card_difficulty: 5,
      card_labels: ['recorrente', 'revisão'],
      duration_days: durationDays,
    },
  ];
}

// What the feedback asks for, applied to every suggestion: shorter, easier or more practical.
export function refined(previous, feedback) {
  const asks = feedback.toLowerCase();
  const shorter = /curt|long|menos|reduz/.test(asks);
  const easier = /difíc|dificil|dificuldade|pesad|alta/.test(asks);
  const practical = /prátic|pratic|exercíc/.test(asks);
  return previous.map((s) => ({
    ...s,
    description: `${text(s.description)} Ajustada: ${feedback}`.trim(),
    duration_days: shorter ? Math.max(7, Math.round(days(s.duration_days) / 2)) : days(s.duration_days),
    card_difficulty: easier ? Math.max(1, (Number(s.card_difficulty) || 2) - 1) : Number(s.card_difficulty) || 2,
    objective_per_day: practical ? 'Resolver exercícios práticos' : s.objective_per_day,
  }));
}

let questCounter = 0;

export default function registerQuests(router, app) {
  const event = (userId, name, metadata) => app.pushEvent(userId, { event_type: 'QUEST', event: name, metadata });

  router.post('/recurring/suggest', (ctx) => {
    const goal = text(ctx.body?.goal);
    if (!goal) return ctx.json(422, validationError('goal', 'Informe um objetivo.'));
    return { suggestions: suggestionsFor(goal, text(ctx.body?.context), days(ctx.body?.duration_days)) };
  });

  router.post('/recurring/refine', (ctx) => {
    const feedback = text(ctx.body?.feedback);
    if (!feedback) return ctx.json(422, validationError('feedback', 'Informe um feedback.'));
    const previous = Array.isArray(ctx.body?.previous_suggestions) ? ctx.body.previous_suggestions.filter((s) => s && typeof s === 'object') : [];
    const goal = text(ctx.body?.goal);
    const start = previous.length > 0 ? previous : goal ? suggestionsFor(goal, text(ctx.body?.context), days(ctx.body?.duration_days)) : [];
    return { suggestions: refined(start, feedback) };
  });

  router.post('/recurring/:uid/create', (ctx) => {
    const userId = ctx.user.user_id;
    const s = ctx.body ?? {};
    const title = text(s.title);
    if (!title) return ctx.json(422, validationError('title', 'Informe um título.'));
    const recurrence = RECURRENCES.includes(s.recurrence) ? s.recurrence : 'DAILY';
    const total = days(s.duration_days);
    const now = Date.now();
    questCounter += 1;
    const quest = {
      id: `rq-${now.toString(36)}-${questCounter}`,
      title,
      description: text(s.description),
      status: 'ACTIVE',
      recurrence,
      objective_per_day: text(s.objective_per_day),
      card_name_template: text(s.card_name_template) || title,
      card_difficulty: Number(s.card_difficulty) || 2,
      card_labels: Array.isArray(s.card_labels) ? s.card_labels.map(String) : [],
      start_date: localDate(now),
      end_date: localDate(now + total * DAY),
      progress_current: 0,
      progress_total: total,
    };
    recurringOf(ctx.state, userId).push(quest);
    event(userId, 'CREATED', { quest_id: quest.id, title });
    return quest;
  }, { owner: 'uid' });

  router.put('/game/recurring/:uid/:id', (ctx) => {
    const userId = ctx.user.user_id;
    const status = ctx.body?.status;
    if (!RECURRING_STATUSES.includes(status)) return ctx.json(422, validationError('status', `Status inválido: ${String(status)}`));
    const quest = recurringOf(ctx.state, userId).find((q) => String(q.id) === ctx.params.id);
    if (!quest) return ctx.json(404, notFound);
    quest.status = status;
    event(userId, status === 'COMPLETED' ? 'COMPLETED' : 'UPDATED', { quest_id: quest.id, title: quest.title, status });
    return quest;
  }, { owner: 'uid' });

  router.delete('/recurring/:uid/:id', (ctx) => {
    const userId = ctx.user.user_id;
    const list = recurringOf(ctx.state, userId);
    const index = list.findIndex((q) => String(q.id) === ctx.params.id);
    if (index === -1) return ctx.json(404, notFound);
    const [quest] = list.splice(index, 1);
    event(userId, 'DELETED', { quest_id: quest.id, title: quest.title });
    return { ok: true };
  }, { owner: 'uid' });
}
