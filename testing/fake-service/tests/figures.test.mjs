// One action, then every figure that counts it, for a new account and for the demo; and the
// figures that count the same thing agreeing. Run with `node --test testing/fake-service/tests/`.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';
import { readFileSync } from 'node:fs';
import { localDate, settleTimes } from '../times.mjs';
import { dailyRecord, streakDays } from '../ledger.mjs';

const s = serviceForTests();

async function signUp() {
  const res = await fetch(`${s.base}/api/v1/auth/signup`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: `nova${Date.now()}@example.com`, password: 'segredo-123', name: 'Nova Conta' }),
  });
  assert.equal(res.status, 200);
  const login = await res.json();
  s.token = login.token;
  s.userId = login.user_id;
  s.auth = { Authorization: `Bearer ${login.token}` };
  return login;
}

// Every figure the pages read about what the account earned and finished.
async function figures() {
  const uid = s.userId;
  const [daily, profile, stats, log, summary] = await Promise.all([
    s.json(`/game/daily/${uid}/${localDate(Date.now())}`),
    s.json(`/game/profile/${uid}`),
    s.json('/board/stats'),
    s.json(`/game/exp/${uid}?limit=60`),
    s.json('/analytics/summary'),
  ]);
  const sources = Object.fromEntries(summary.quests.exp_sources.map(({ source, exp }) => [source, exp]));
  return { daily, profile, stats, log, sources, points: profile.level * 100_000 + profile.exp };
}

// A card of the account's board, created in To Do and answered with its id.
async function newCard(title, difficulty) {
  const { status, body } = await s.call('POST', '/board/cards', { title, difficulty, list: 'To Do' });
  assert.equal(status, 200);
  return body.card;
}

// The pending lesson of the account's first track (a new account makes the track).
async function pendingLesson() {
  let [track] = await s.json(`/study/tracks/${s.userId}`);
  track ??= (await s.call('POST', `/study/tracks/${s.userId}`, { title: 'Cálculo I', level: 3 })).body;
  return s.json(`/study/tracks/by-id/${track.id}/pending`);
}

// Each action answers how many points it earned (from its own answer where the service says so).
const ACTIONS = {
  async 'a card completed'() {
    const card = await newCard('Lista de exercícios', 5);
    await s.call('POST', `/board/cards/${card.id}/move`, { list: 'Done' });
    return { points: 35, source: 'card_completed', task: true, line: 'Tarefa concluída: Lista de exercícios', attribute: 'AGI' };
  },
  async 'a lesson answered'() {
    const lesson = await pendingLesson();
    const { body } = await s.call('POST', `/study/lessons/${lesson.id}/answer`, { answers: lesson.questions.map(() => 0), study_seconds: 300 });
    assert.equal(body.card_completed, true);
    return { points: body.exp_awarded, source: 'study_lesson', task: true, line: /^Lição respondida: /, attribute: body.exp_awarded > 0 ? 'INT' : null };
  },
  async 'a focus session sealed'() {
    const card = await newCard('Ler o capítulo 4', 3);
    await s.call('POST', '/game/pomodoro/start', { card_id: card.id, planned_minutes: 20 });
    await s.call('POST', '/game/pomodoro/complete', { card_id: card.id, logged_minutes: 20, move_to_done: false });
    return { points: 20, source: 'pomodoro', task: false, line: 'Sessão de foco de 20min', attribute: 'PER' };
  },
};

for (const account of ['new', 'demo']) {
  for (const [name, act] of Object.entries(ACTIONS)) {
    test(`${account} account: ${name} moves every figure that counts it`, async () => {
      if (account === 'new') await signUp();
      const was = await figures();
      const did = await act();
      const now = await figures();

      // The points history and the point sources gain the event; the profile its points.
      assert.equal(now.log.length, Math.min(60, was.log.length + 1), 'one line in the history');
      const [line] = now.log;
      assert.equal(line.amount, did.points);
      if (did.line instanceof RegExp) assert.match(line.source_detail, did.line);
      else assert.equal(line.source_detail, did.line);
      assert.equal(now.sources[did.source] ?? 0, (was.sources[did.source] ?? 0) + did.points, 'Fontes de pontos');
      assert.ok(now.points >= was.points + did.points || now.profile.level > was.profile.level, 'the profile gains the points');
      if (did.attribute) assert.equal(now.profile.attributes[did.attribute], was.profile.attributes[did.attribute] + 1);

      // A finished task is one more of the day, of the week and of all time, and meets the target.
      const more = did.task ? 1 : 0;
      assert.equal(now.daily.cards_completed, was.daily.cards_completed + more, 'tarefas concluídas hoje');
      assert.equal(now.stats.cards_completed_week, was.stats.cards_completed_week + more);
      assert.equal(now.stats.cards_completed_total, was.stats.cards_completed_total + more);
      if (did.task) {
        assert.equal(now.daily.target_met, true, 'no longer pendente');
        assert.equal(now.profile.streak_days, was.daily.target_met ? was.profile.streak_days : was.profile.streak_days + 1, 'the streak counts today');
      } else {
        assert.deepEqual([now.daily, now.profile.streak_days], [was.daily, was.profile.streak_days]);
      }
      // Two figures of the same days agree.
      assert.equal(now.stats.streak_days, now.profile.streak_days, 'Today and the assistant chip');
    });
  }
}

test('a new account that finishes a card and a lesson reads a met day, a streak of 1 and both lines', async () => {
  await signUp();
  const fresh = await figures();
  assert.deepEqual([fresh.daily.target_met, fresh.daily.cards_completed, fresh.profile.streak_days, fresh.log.length], [false, 0, 0, 0]);
  await ACTIONS['a card completed']();
  await ACTIONS['a lesson answered']();
  const now = await figures();
  assert.deepEqual([now.daily.target_met, now.daily.cards_completed, now.profile.streak_days, now.stats.streak_days], [true, 2, 1, 1]);
  assert.deepEqual(now.log.map((e) => e.source), ['STUDY_LESSON', 'CARD_COMPLETED']);
  assert.deepEqual(Object.keys(now.sources).sort(), now.log.some((e) => e.amount > 0 && e.source === 'STUDY_LESSON') ? ['card_completed', 'study_lesson'] : ['card_completed']);
});

test('the demo reads its day, its streak and its history as one record', async () => {
  const demo = await figures();
  assert.deepEqual([demo.daily.target_met, demo.daily.cards_completed], [true, 2], 'two cards finished today');
  assert.equal(demo.profile.streak_days, 12);
  assert.equal(demo.stats.streak_days, 12);
  // The cards finished today are lines of today's history, and the cards of Done.
  const today = localDate(Date.now());
  const cardLines = demo.log.filter((e) => e.source === 'CARD_COMPLETED' && localDate(Date.parse(e.created_at)) === today);
  assert.equal(cardLines.length, demo.daily.cards_completed);
  const done = (await s.json('/board')).columns.find((c) => c.name === 'Done').cards.map((c) => `Tarefa concluída: ${c.title}`);
  assert.ok(cardLines.every((e) => done.includes(e.source_detail)));
  // The sequence broke on the day its penalty names.
  assert.ok(demo.log.some((e) => e.source === 'PENALTY' && e.source_detail === 'Meta diária não cumprida'));
  // The assistant's status reads the same streak.
  const run = await s.api('/chat/agui', { method: 'POST', body: { threadId: 't', runId: 'r', messages: [{ role: 'user', content: 'status' }] } });
  const reply = (await run.text()).split('\n').filter((l) => l.startsWith('data: ')).map((l) => JSON.parse(l.slice(6)))
    .filter((e) => e.type === 'TEXT_MESSAGE_CONTENT').map((e) => e.delta).join('');
  assert.match(reply, /a sequência já chega a \*\*12 dias\*\*/);
});

test('a card taken out of Done and back is finished once: no second line, day or points', async () => {
  await ACTIONS['a card completed']();
  const was = await figures();
  const [card] = (await s.json('/board')).columns.find((c) => c.name === 'Done').cards.filter((c) => c.title === 'Lista de exercícios');
  await s.call('POST', `/board/cards/${card.id}/move`, { list: 'Doing' });
  await s.call('POST', `/board/cards/${card.id}/move`, { list: 'Done' });
  const now = await figures();
  assert.deepEqual([now.log.length, now.daily.cards_completed, now.points], [was.log.length, was.daily.cards_completed, was.points]);
});

test('a review answered and a returned mission are points events of the history too', async () => {
  const missions = [{ id: 'mi-t', shadow_id: 'sh-1', status: 'RUNNING', completes_at: '@-1m', mission_type: 'RECON', difficulty: 2, duration_hours: 1 }];
  const game = (await (await fetch(`${s.base}/__control/state`)).json()).game;
  await s.seed({ game: { ...game, missions: { [s.userId]: missions } } });
  const was = await figures();
  const review = await s.call('POST', '/study/review/items/rv-01', { choice: 1 });
  assert.ok(review.body.exp_awarded > 0);
  const { body } = await s.call('POST', '/game/missions/resolve');
  assert.equal(body.outcomes[0].rewards.exp_bonus, 30);
  const now = await figures();
  assert.deepEqual(now.log.slice(0, 2).map((e) => [e.source, e.amount]), [['SHADOW_MISSION', 30], ['STUDY_REVIEW', review.body.exp_awarded]]);
  assert.equal(now.sources.study_review, review.body.exp_awarded);
  assert.equal(now.sources.shadow_mission, 30);
  assert.equal(now.points, was.points + 30 + review.body.exp_awarded);
});

test('the recurring counts agree: Today\'s list, its active ones, and the progress page\'s rows', async () => {
  const recurring = await s.json(`/game/recurring/${s.userId}`);
  const active = recurring.filter((q) => (q.status ?? 'ACTIVE') === 'ACTIVE');
  // The wishes' goals are recurring quests from the start, not after the wishes page is opened.
  const wishGoals = await s.json(`/game/wishes/${s.userId}/w-japones/quests`);
  assert.ok(wishGoals.every((g) => recurring.some((q) => q.id === g.id)));
  const { quests } = await s.json('/analytics/summary');
  assert.equal(quests.active_recurring, active.length);
  assert.equal(quests.recurring_progress.length, recurring.length);
  // The first rows listed (the page shows five) are the active quests, in Today's order.
  assert.deepEqual(quests.recurring_progress.slice(0, active.length).map((r) => r.title), active.map((q) => q.title));
  assert.ok(active.length <= 5, 'the demo lists every active quest on the progress page');
  // Every recurring quest reads as a full card on Today.
  assert.ok(recurring.every((q) => q.card_name_template && Number.isInteger(q.card_difficulty) && Array.isArray(q.card_labels)));
});

test('a customer created today reads today\'s date in the console, with no record from before it', async () => {
  const login = await signUp();
  await s.signIn('staff@quillmark.app');
  const { results } = await s.json(`/admin/customers?q=${encodeURIComponent(login.email)}&offset=0&limit=30`);
  assert.equal(results.length, 1);
  const [customer] = results;
  assert.equal(localDate(Date.parse(customer.created_at)), localDate(Date.now()));
  const created = Date.parse(customer.created_at);
  const detail = await s.json(`/admin/customers/${login.user_id}`);
  assert.deepEqual([detail.tracks, detail.operations], [[], []], 'a new account has no tracks or jobs of its own yet');
  const audit = (await s.json('/admin/audit?offset=0&limit=100')).results;
  assert.ok(audit.filter((e) => e.subject_id === login.user_id).every((e) => Date.parse(e.created_at) >= created));
  // Every made-up record names a customer that existed by then.
  const all = (await s.json('/admin/customers?q=&offset=0&limit=100')).results;
  const since = Object.fromEntries(all.map((c) => [c.user_id, Date.parse(c.created_at)]));
  assert.ok(audit.every((e) => !e.subject_id || !(e.subject_id in since) || since[e.subject_id] <= Date.parse(e.created_at)));
  // The demo account keeps its own tracks and its long history.
  const demo = all.find((c) => c.user_id === 'u-demo');
  assert.ok(Date.now() - Date.parse(demo.created_at) > 400 * 86_400_000);
});

test('the demo seeded at any hour of the São Paulo day reads two cards today and a streak of 12', () => {
  const fixture = readFileSync(new URL('../fixtures/demo/game.json', import.meta.url), 'utf8');
  // 00:19, 03:30, 12:00 and 23:50 in São Paulo.
  for (const now of ['2026-12-18T03:19:00Z', '2026-12-18T06:30:00Z', '2026-12-18T15:00:00Z', '2026-12-19T02:50:00Z'].map(Date.parse)) {
    const state = { game: settleTimes(JSON.parse(fixture), now) };
    const when = new Date(now).toISOString();
    assert.deepEqual(dailyRecord(state, 'u-demo', localDate(now)), { target_met: true, cards_completed: 2 }, when);
    assert.equal(streakDays(state, 'u-demo', now), 12, when);
  }
});
