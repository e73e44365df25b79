// A large game account for the Today page's tabs: many automations, each with missions (away,
// returned and past ones), and many quests of every type and status. Used as a module by a
// benchmark, or from the command line to seed a running stand-in service:
//
//   node bench/game-scale.mjs [--automations 300] [--quests 500] [--user u-demo] [--seed http://127.0.0.1:8787]
//
// Without --seed it prints the game families as JSON. With --seed it replaces that user's
// shadows, missions, quests and recurring quests in the service's state and keeps the rest.
import { fileURLToPath } from 'node:url';

const RANKS = ['E', 'D', 'C', 'B', 'A', 'S'];
const MISSIONS = [
  ['RESOURCE_GATHER', 4, 2],
  ['RECON', 2, 1],
  ['DEFENSE', 6, 4],
  ['TRAINING', 3, 2],
];
const QUEST_TYPES = ['DAILY', 'WEEKLY', 'CHALLENGE', 'BOSS', 'RECURRING', 'EMERGENCY'];
const QUEST_STATUSES = ['ACTIVE', 'ACTIVE', 'COMPLETED', 'FAILED'];
const RECURRING_STATUSES = ['ACTIVE', 'PAUSED', 'COMPLETED', 'EXPIRED', 'CANCELLED', 'ABANDONED'];
const RECURRENCES = ['DAILY', 'WEEKDAY', 'WEEKLY', 'BIWEEKLY', 'CUSTOM'];
const TOPICS = ['Cálculo', 'Física', 'Química', 'Anatomia', 'Inglês', 'Python', 'História', 'Estatística', 'Redação', 'Biologia'];

const HOUR = 3_600_000;
const DAY = 24 * HOUR;
const iso = (at) => new Date(at).toISOString();
const day = (at) => iso(at).slice(0, 10);

/** The game families of one user: `automations` automations with missions and `quests` quests. */
export function gameScale({ automations = 300, quests = 500, now = Date.now() } = {}) {
  const shadows = [];
  const missions = [];
  for (let i = 0; i < automations; i += 1) {
    const topic = TOPICS[i % TOPICS.length];
    const id = `sh-scale-${i}`;
    shadows.push({
      id,
      name: `${['Revisor', 'Guardião', 'Leitor', 'Treinador', 'Organizador'][i % 5]} de ${topic} ${Math.floor(i / 50) + 1}`,
      rank: RANKS[i % RANKS.length],
      shadow_level: 1 + (i % 9),
      loyalty_level: 1 + (i % 10),
      abilities: i % 4 === 0 ? [] : [`Resumo de ${topic.toLowerCase()}`, 'Lembrete de prazo'].slice(0, 1 + (i % 2)),
      times_invoked: (i * 7) % 40,
      source_card_name: i % 6 === 0 ? '' : `(${[5, 8, 13][i % 3]}) Tarefa de ${topic} nº ${i}`,
      shadow_type: i % 6 === 0 && i % 12 === 0 ? '' : 'REVISOR',
    });
    const [type, hours, difficulty] = MISSIONS[i % MISSIONS.length];
    // Every automation has a past mission; two of three also have a running one, away or returned.
    missions.push({ id: `mi-scale-${i}-0`, shadow_id: id, status: 'COMPLETED', mission_type: type, difficulty, duration_hours: hours, completes_at: iso(now - (2 + (i % 5)) * DAY) });
    if (i % 3 !== 2) {
      const away = i % 3 === 0;
      missions.push({
        id: `mi-scale-${i}-1`,
        shadow_id: id,
        status: 'RUNNING',
        mission_type: type,
        difficulty,
        duration_hours: hours,
        completes_at: iso(away ? now + ((i % hours) + 1) * HOUR : now - ((i % 50) + 1) * 60_000),
      });
    }
  }

  const questList = [];
  for (let i = 0; i < quests; i += 1) {
    const status = QUEST_STATUSES[i % QUEST_STATUSES.length];
    const total = 1 + (i % 10);
    const deadline = now + ((i % 21) - 7) * DAY;
    questList.push({
      id: `q-scale-${String(i).padStart(4, '0')}-${(i * 2654435761 >>> 0).toString(16)}`,
      quest_type: QUEST_TYPES[i % QUEST_TYPES.length],
      title: `Meta ${i + 1}: ${TOPICS[i % TOPICS.length]}`,
      description: `Descrição da meta ${i + 1}, com detalhes suficientes para ocupar duas linhas no cartão da meta.`,
      objective: i % 5 === 0 ? `Descrição da meta ${i + 1}, com detalhes suficientes para ocupar duas linhas no cartão da meta.` : `Objetivo ${i + 1}`,
      status,
      deadline: i % 7 === 0 ? '' : iso(deadline),
      expired: deadline < now,
      days_overdue: deadline < now ? Math.ceil((now - deadline) / DAY) : 0,
      reward_exp: 10 * (1 + (i % 30)),
      reward_extra: i % 3 === 0 ? { silver: 1 + (i % 5) } : {},
      penalty: i % 4 === 0 ? { exp: 5 * (1 + (i % 6)) } : {},
      progress_current: status === 'COMPLETED' ? total : i % total,
      progress_total: total,
      completed_at: status === 'COMPLETED' ? iso(deadline - DAY) : '',
    });
  }

  const recurring = [];
  for (let i = 0; i < Math.max(6, Math.round(quests / 10)); i += 1) {
    const total = 30 + (i % 4) * 30;
    recurring.push({
      id: `rq-scale-${i}`,
      title: `${TOPICS[i % TOPICS.length]} recorrente ${i + 1}`,
      description: 'Um hábito de estudo com cartão diário no quadro.',
      status: RECURRING_STATUSES[i % RECURRING_STATUSES.length],
      recurrence: RECURRENCES[i % RECURRENCES.length],
      objective_per_day: `${10 + (i % 4) * 10} minutos`,
      card_name_template: `${TOPICS[i % TOPICS.length]} do dia`,
      card_difficulty: [1, 2, 3, 5, 8][i % 5],
      card_labels: ['recorrente'],
      start_date: day(now - (i % 40) * DAY),
      end_date: day(now + (total - (i % 40)) * DAY),
      progress_current: i % total,
      progress_total: total,
    });
  }

  return { shadows, missions, quests: questList, recurring };
}

/** Replaces the user's game families in a running stand-in service, keeping the rest of its state. */
export async function seedGameScale(serviceBase, { user = 'u-demo', ...sizes } = {}) {
  const state = await (await fetch(`${serviceBase}/__control/state`)).json();
  const game = state.game ?? {};
  for (const [family, records] of Object.entries(gameScale(sizes))) game[family] = { ...(game[family] ?? {}), [user]: records };
  const res = await fetch(`${serviceBase}/__control/seed`, { method: 'POST', body: JSON.stringify({ game }) });
  if (!res.ok) throw new Error(`seeding failed: HTTP ${res.status}`);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = Object.fromEntries(
    process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []),
  );
  const sizes = { automations: Number(args.automations ?? 300), quests: Number(args.quests ?? 500) };
  if (args.seed) {
    await seedGameScale(args.seed.replace(/\/$/, ''), { user: args.user ?? 'u-demo', ...sizes });
    process.stderr.write(`seeded ${sizes.automations} automations and ${sizes.quests} quests for ${args.user ?? 'u-demo'}\n`);
  } else {
    process.stdout.write(`${JSON.stringify(gameScale(sizes))}\n`);
  }
}
