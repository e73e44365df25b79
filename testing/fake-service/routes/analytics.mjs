// The progress summary and the desktop apps' download figures.
//
//   GET /analytics/summary          the signed-in user's summary, counted from the service's own records
//   GET /analytics/downloads?days=30   only for the users in state.analytics.download_readers, else 403
//
// The summary is what the other pages show, counted at the moment of the answer: `notes` from
// state.notes, `trello` from the board (its lists, state.board_sprints and the overdue cards; absent
// without a board), `quests` from state.game.quests, .recurring and .exp_log. A test may lay fixed
// parts over it with state.analytics.summaries[uid] (dates as "@date-3d", see game.mjs).
// The download rows are made up per day of the period, the same for the same day: every platform
// and channel, the updater's own rows, known automated clients, and counts that come as numeric
// texts on some rows, as the service's database driver sometimes answers them.
import { injectedFailure, validationError } from '../helpers.mjs';
import { dayMonthYear, localDate, resolveTimes } from '../times.mjs';
import { boardOf, overdueCards, sprintsOf } from './board.mjs';
import { RECURRING_STATUSES } from './quests.mjs';

const PLATFORMS = ['windows-x86_64', 'darwin-aarch64', 'linux-x86_64'];
const CHANNELS = ['site', 'direct', 'updater'];
const VERSIONS = ['1.0.10', '1.0.11'];
const PERIODS = new Set([7, 30, 90, 365]);
const DAY = 86_400_000;

function analytics(state) {
  state.analytics ??= {};
  return state.analytics;
}

// A small deterministic number for a day and a row, so the same day always reads the same.
function spread(dayIndex, salt, range) {
  const x = Math.sin(dayIndex * 12.9898 + salt * 78.233) * 43758.5453;
  return Math.floor((x - Math.floor(x)) * range);
}

export function downloadRows(days, now = Date.now()) {
  const rows = [];
  for (let d = days - 1; d >= 0; d -= 1) {
    const day = localDate(now - d * DAY);
    const dayIndex = Math.floor((now - d * DAY) / DAY);
    PLATFORMS.forEach((platform, p) => {
      CHANNELS.forEach((channel, c) => {
        const version = channel === 'updater' ? VERSIONS[1] : VERSIONS[(dayIndex + p) % 2];
        const started = spread(dayIndex, p * 3 + c, channel === 'updater' ? 30 : 12);
        if (started === 0) return;
        const completed = Math.max(0, started - spread(dayIndex, p + c + 11, 3));
        const requests = completed + spread(dayIndex, p + c + 23, 4);
        const text = (dayIndex + p + c) % 4 === 0;
        rows.push({
          day,
          platform,
          version,
          channel,
          automated: false,
          started: text ? String(started) : started,
          completed,
          requests: text ? String(requests) : requests,
        });
      });
    });
    if (dayIndex % 3 === 0) {
      rows.push({ day, platform: 'linux-x86_64', version: VERSIONS[1], channel: 'direct', automated: true, started: 40 + spread(dayIndex, 99, 60), completed: 40, requests: 120 });
    }
  }
  return rows;
}

const NOTE_ACTIVITY_DAYS = 45;
const QUEST_TIMELINE_DAYS = 30;
const BOARD_LISTS = { todo: 'To Do', doing: 'Doing', done: 'Done' };

// The local dates of the last `days` days, oldest first, today last.
function lastDays(days, now) {
  return Array.from({ length: days }, (_, i) => localDate(now - (days - 1 - i) * DAY));
}

const dayOf = (at) => (typeof at === 'string' && at !== '' && Number.isFinite(Date.parse(at)) ? localDate(Date.parse(at)) : null);

function countBy(items, keyOf) {
  const counts = {};
  for (const item of items) {
    const key = keyOf(item);
    if (key !== null && key !== undefined && key !== '') counts[key] = (counts[key] ?? 0) + 1;
  }
  return counts;
}

function notesSummary(state, userId, now) {
  const notes = resolveTimes(state.notes?.[userId] ?? [], now);
  const tags = countBy(notes.flatMap((note) => note.tags ?? []), (tag) => tag);
  const created = countBy(notes, (note) => dayOf(note.created_at));
  const updated = countBy(notes.filter((note) => note.updated_at && note.updated_at !== note.created_at), (note) => dayOf(note.updated_at));
  return {
    total: notes.length,
    pinned_count: notes.filter((note) => note.pinned === true).length,
    by_category: countBy(notes, (note) => note.category || 'geral'),
    by_tag: Object.entries(tags)
      .map(([tag, count]) => ({ tag, count }))
      .sort((a, b) => b.count - a.count || a.tag.localeCompare(b.tag, 'pt-BR')),
    activity: lastDays(NOTE_ACTIVITY_DAYS, now).map((date) => ({ date, created: created[date] ?? 0, updated: updated[date] ?? 0 })),
  };
}

const pointsOf = (cards) => cards.reduce((sum, card) => sum + (Number(card.difficulty) || 0), 0);

function boardSummary(state, userId, now) {
  const board = boardOf(state, userId);
  if (!board) return undefined;
  const health = {};
  for (const [key, name] of Object.entries(BOARD_LISTS)) {
    const cards = board.columns?.find((column) => column.name === name)?.cards ?? [];
    health[key] = { cards: cards.length, points: pointsOf(cards) };
  }
  const lists = Object.values(health);
  return {
    board_health: health,
    total_cards: lists.reduce((sum, list) => sum + list.cards, 0),
    total_points: lists.reduce((sum, list) => sum + list.points, 0),
    sprint_velocity: sprintsOf(state, userId).map(({ sprint, points, cards }) => ({ sprint, points, cards })),
    overdue: overdueCards(state, userId, now).map((card) => ({
      name: card.difficulty ? `(${card.difficulty}) ${card.title}` : card.title,
      due: dayMonthYear(card.due),
      list: card.list,
      points: Number(card.difficulty) || 0,
    })),
  };
}

// The recurring quests grouped by status in the order of RECURRING_STATUSES (stored order within one).
function byStatus(recurring) {
  const rank = (quest) => {
    const index = RECURRING_STATUSES.indexOf(quest.status ?? 'ACTIVE');
    return index === -1 ? RECURRING_STATUSES.length : index;
  };
  return recurring.map((quest, index) => ({ quest, index })).sort((a, b) => rank(a.quest) - rank(b.quest) || a.index - b.index).map(({ quest }) => quest);
}

function questSummary(state, userId, now) {
  const quests = resolveTimes(state.game?.quests?.[userId] ?? [], now);
  const recurring = resolveTimes(state.game?.recurring?.[userId] ?? [], now);
  const log = resolveTimes(state.game?.exp_log?.[userId] ?? [], now);
  const completed = quests.filter((quest) => quest.status === 'COMPLETED');
  const createdOn = countBy(quests, (quest) => dayOf(quest.created_at));
  const completedOn = countBy(completed, (quest) => dayOf(quest.completed_at));
  const earned = {};
  for (const entry of log) {
    const amount = Number(entry.amount);
    if (amount > 0 && entry.source) earned[String(entry.source).toLowerCase()] = (earned[String(entry.source).toLowerCase()] ?? 0) + amount;
  }
  return {
    total_quests: quests.length,
    completion_rate: quests.length > 0 ? Math.round((completed.length / quests.length) * 1000) / 10 : 0,
    active_recurring: recurring.filter((quest) => (quest.status ?? 'ACTIVE') === 'ACTIVE').length,
    avg_reward: quests.length > 0 ? Math.round(quests.reduce((sum, quest) => sum + (Number(quest.reward_exp) || 0), 0) / quests.length) : 0,
    by_type: countBy(quests, (quest) => quest.quest_type),
    timeline: lastDays(QUEST_TIMELINE_DAYS, now).map((date) => ({ date, created: createdOn[date] ?? 0, completed: completedOn[date] ?? 0 })),
    // In the order of the Today page's status filter, ACTIVE first, so the rows the progress page
    // lists are the active quests it counts.
    recurring_progress: byStatus(recurring).map((quest) => {
      const current = Number(quest.progress_current) || 0;
      const total = Number(quest.progress_total) || 0;
      return { title: quest.title, current, total, progress: total > 0 ? Math.round((current / total) * 100) : 0, status: quest.status };
    }),
    exp_sources: Object.entries(earned)
      .map(([source, exp]) => ({ source, exp }))
      .sort((a, b) => b.exp - a.exp),
  };
}

/** The user's progress summary, counted from the records the other pages read. */
export function progressSummary(state, userId, now = Date.now()) {
  const summary = { notes: notesSummary(state, userId, now), quests: questSummary(state, userId, now) };
  const trello = boardSummary(state, userId, now);
  if (trello) summary.trello = trello;
  const laid = resolveTimes(analytics(state).summaries?.[userId] ?? {}, now);
  return { ...summary, ...laid };
}

export default function registerAnalytics(router) {
  router.get('/analytics/summary', (ctx) => {
    if (injectedFailure(ctx, 'analytics_failures', 'summary', 'Resumo de progresso indisponível no momento.')) return undefined;
    return progressSummary(ctx.state, ctx.user.user_id);
  });

  router.get('/analytics/downloads', (ctx) => {
    const state = analytics(ctx.state);
    if (!(state.download_readers ?? []).includes(ctx.user.user_id)) return ctx.json(403, { detail: 'Sem permissão para ver downloads.' });
    const days = Number(ctx.query.get('days') ?? 30);
    if (!PERIODS.has(days)) return ctx.json(422, validationError(['query', 'days'], 'Período inválido: use 7, 30, 90 ou 365.'));
    const now = Date.now();
    return {
      rows: downloadRows(days, now),
      page_views: [
        { views: 40 * days + spread(days, 1, 50), automated: false },
        { views: String(12 * days), automated: false },
        { views: 9 * days, automated: true },
      ],
      tracking_started_at: resolveTimes(state.tracking_started_at ?? '@-400d', now),
    };
  });
}
