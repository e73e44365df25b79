// A year of progress for the progress page (#/analytics): 365 days of note activity and quest
// timeline, 52 sprints, a year of points history (the page reads the latest 60) and the download
// figures of a year (the stand-in makes those for any period; the user is added to its readers).
// Used as a module by a benchmark, or from the command line to seed a running stand-in service:
//
//   node bench/analytics-scale.mjs [--user u-demo] [--seed http://127.0.0.1:8787]
//
// Without --seed it prints the summary and the points log as JSON.
import { fileURLToPath } from 'node:url';

const DAY = 86_400_000;
const day = (at) => new Date(at).toISOString().slice(0, 10);
const CATEGORIES = ['ideia', 'reflexao', 'lembrete', 'reuniao', 'referencia', 'diario', 'geral', 'trabalho', 'pesquisa'];
const SOURCES = ['CARD_COMPLETED', 'QUEST_COMPLETED', 'POMODORO', 'PENALTY'];

export function analyticsScale({ days = 365, sprints = 52, now = Date.now() } = {}) {
  const activity = [];
  const timeline = [];
  for (let i = days - 1; i >= 0; i -= 1) {
    const date = day(now - i * DAY);
    activity.push({ date, created: (i * 7) % 6, updated: (i * 5) % 4 });
    timeline.push({ date, created: (i * 3) % 4, completed: (i * 2) % 3 });
  }
  const summary = {
    notes: {
      total: 2400,
      pinned_count: 40,
      by_category: Object.fromEntries(CATEGORIES.map((c, i) => [c, 100 + i * 37])),
      by_tag: Array.from({ length: 60 }, (_, i) => ({ tag: `tag-${i + 1}`, count: 300 - i * 4 })),
      activity,
    },
    trello: {
      board_health: { todo: { cards: 40, points: 160 }, doing: { cards: 6, points: 22 }, done: { cards: 900, points: 3600 } },
      total_cards: 946,
      total_points: 3782,
      sprint_velocity: Array.from({ length: sprints }, (_, i) => {
        const start = new Date(now - (sprints - i) * 7 * DAY);
        const text = `${String(start.getDate()).padStart(2, '0')}/${String(start.getMonth() + 1).padStart(2, '0')}/${start.getFullYear()}`;
        return { sprint: `Sprint ${text}`, points: 10 + ((i * 7) % 25), cards: 3 + (i % 8) };
      }),
      overdue: Array.from({ length: 40 }, (_, i) => ({ name: `(5) Tarefa atrasada ${i + 1}`, due: day(now - (i + 1) * DAY), list: i % 2 ? 'Doing' : 'To Do', points: i % 9 })),
    },
    quests: {
      total_quests: 1800,
      completion_rate: 71.4,
      active_recurring: 12,
      avg_reward: 88,
      by_type: { DAILY: 900, WEEKLY: 300, CHALLENGE: 200, BOSS: 50, EMERGENCY: 150, RECURRING: 200 },
      timeline,
      recurring_progress: Array.from({ length: 30 }, (_, i) => ({ title: `Recorrente ${i + 1}`, current: i * 3, total: 90, progress: Math.round((i * 3 * 100) / 90), status: i % 3 ? 'ACTIVE' : 'COMPLETED' })),
      exp_sources: ['card_completed', 'quest_completed', 'recurring_quest_day', 'recurring_quest_complete', 'bootstrap', 'shadow_mission', 'evento', 'bonus', 'outro'].map((source, i) => ({ source, exp: 9000 - i * 800 })),
    },
  };
  // Newest first, several entries a day over the whole year.
  const log = [];
  for (let i = 0; i < days * 3; i += 1) {
    log.push({
      id: `xp-scale-${i}`,
      amount: i % 11 === 0 ? -15 : 10 + (i % 40),
      created_at: new Date(now - Math.floor(i / 3) * DAY - (i % 3) * 3_600_000).toISOString(),
      source: SOURCES[i % SOURCES.length],
      source_detail: `Registro ${i + 1}`,
      attributes_affected: i % 2 ? { INT: 1 + (i % 3) } : {},
    });
  }
  return { summary, log };
}

/** Puts the year into a running stand-in service for `user`, keeping the rest of its state. */
export async function seedAnalyticsScale(serviceBase, { user = 'u-demo', ...sizes } = {}) {
  const state = await (await fetch(`${serviceBase}/__control/state`)).json();
  const { summary, log } = analyticsScale(sizes);
  const analytics = state.analytics ?? {};
  analytics.summaries = { ...(analytics.summaries ?? {}), [user]: summary };
  analytics.download_readers = [...new Set([...(analytics.download_readers ?? []), user])];
  const game = state.game ?? {};
  game.exp_log = { ...(game.exp_log ?? {}), [user]: log };
  const res = await fetch(`${serviceBase}/__control/seed`, { method: 'POST', body: JSON.stringify({ analytics, game }) });
  if (!res.ok) throw new Error(`seeding failed: HTTP ${res.status}`);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = Object.fromEntries(
    process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []),
  );
  if (args.seed) {
    await seedAnalyticsScale(args.seed.replace(/\/$/, ''), { user: args.user ?? 'u-demo' });
    process.stderr.write(`seeded a year of progress for ${args.user ?? 'u-demo'}\n`);
  } else {
    process.stdout.write(`${JSON.stringify(analyticsScale())}\n`);
  }
}
