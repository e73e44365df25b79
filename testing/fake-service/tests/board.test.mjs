// The board endpoints over real HTTP: run with `node --test testing/fake-service/tests/`.
import { after, before, beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeService } from '../server.mjs';

let service;
let base;
let token;

const card = (id, list, over = {}) => ({ id, title: `Tarefa ${id}`, desc: '', list, difficulty: 3, due: null, due_complete: false, labels: [], minutes: 0, ...over });

function board() {
  return {
    can_finalize_sprint: false,
    columns: [
      { id: 'todo', name: 'To Do', cards: [card('a', 'To Do', { labels: [{ id: 'l-1', name: 'Estudo', color: null }] }), card('b', 'To Do')] },
      { id: 'doing', name: 'Doing', cards: [card('c', 'Doing')] },
      { id: 'done', name: 'Done', cards: [card('d', 'Done', { due_complete: true })] },
    ],
  };
}

const call = async (method, path, body) => {
  const res = await fetch(`${base}/api/v1${path}`, {
    method,
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await res.text();
  return { status: res.status, body: text ? JSON.parse(text) : null };
};

const control = async (path, body) =>
  (await fetch(`${base}/__control/${path}`, { method: body === undefined ? 'GET' : 'POST', body: body === undefined ? undefined : JSON.stringify(body) })).json();

const ids = (answer) => answer.columns.map((column) => column.cards.map((c) => c.id));

before(async () => {
  service = await createFakeService();
  base = `http://127.0.0.1:${await service.listen(0)}`;
});

after(() => service.close());

async function signIn({ demo = false, seed = { boards: { 'u-demo': board() } } } = {}) {
  await control('reset', { demo });
  if (seed) await control('seed', seed);
  ({ token } = await control('token', { user_id: 'u-demo' }));
}

beforeEach(() => signIn());

test('a user without a board reads an empty one, no labels and zero totals', async () => {
  await control('seed', { boards: {} });
  assert.deepEqual((await call('GET', '/board')).body, { columns: [], can_finalize_sprint: false });
  assert.deepEqual((await call('GET', '/board/labels')).body, []);
  assert.deepEqual((await call('GET', '/board/stats')).body, {
    sprints_finalized: 0, cards_completed_total: 0, cards_completed_week: 0, hunt_minutes_total: 0, streak_days: 0,
  });
});

test('a new account reads the three lists, empty, and its first card lands in one', async () => {
  const signup = await fetch(`${base}/api/v1/auth/signup`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: 'nova@example.com', password: 'segredo-123', name: 'Nova Conta' }),
  });
  assert.equal(signup.status, 200);
  ({ token } = await signup.json());
  const fresh = (await call('GET', '/board')).body;
  assert.deepEqual(fresh.columns.map((c) => [c.name, c.cards]), [['To Do', []], ['Doing', []], ['Done', []]]);
  const created = await call('POST', '/board/cards', { title: 'Primeira tarefa', difficulty: 2, list: 'To Do' });
  assert.equal(created.status, 200);
  assert.deepEqual(ids((await call('GET', '/board')).body), [[created.body.card.id], [], []]);
});

test('the labels are the stored ones and those only cards carry, each once', async () => {
  await control('seed', { board_labels: { 'u-demo': [{ id: 'l-2', name: 'Leitura', color: 'blue' }, { id: 'l-1', name: 'Estudo', color: 'purple' }] } });
  assert.deepEqual((await call('GET', '/board/labels')).body.map((l) => l.id), ['l-2', 'l-1']);
  await control('seed', { board_labels: {} });
  assert.deepEqual((await call('GET', '/board/labels')).body, [{ id: 'l-1', name: 'Estudo', color: null }]);
});

for (const [name, body, expected] of [
  ['with pos top, to the top of the list', { list: 'Doing', source: 'drag_drop', pos: 'top' }, [['b'], ['a', 'c'], ['d']]],
  ['without options, to its end', { list: 'Doing' }, [['b'], ['c', 'a'], ['d']]],
  ['into Done, with its due met', { list: 'Done', source: 'keyboard', pos: 'top' }, [['b'], ['c'], ['a', 'd']]],
]) {
  test(`a move ${name}`, async () => {
    const moved = await call('POST', '/board/cards/a/move', body);
    assert.equal(moved.status, 200);
    assert.equal(moved.body.list, body.list);
    assert.equal(moved.body.due_complete, body.list === 'Done');
    assert.deepEqual(ids((await call('GET', '/board')).body), expected);
  });
}

test('a move out of Done clears the met due date', async () => {
  const moved = await call('POST', '/board/cards/d/move', { list: 'To Do', source: 'manual', pos: 'top' });
  assert.deepEqual([moved.body.list, moved.body.due_complete], ['To Do', false]);
});

test('refused moves change nothing', async () => {
  for (const [path, body, status] of [
    ['/board/cards/a/move', { list: 'Arquivo' }, 404],
    ['/board/cards/zz/move', { list: 'Done' }, 404],
    ['/board/cards/a/move', {}, 422],
    ['/board/cards/a/move', { list: 'Done', source: 'mouse' }, 422],
    ['/board/cards/a/move', { list: 'Done', pos: 'bottom' }, 422],
  ]) {
    assert.equal((await call('POST', path, body)).status, status, `${path} ${JSON.stringify(body)}`);
  }
  assert.deepEqual(ids((await call('GET', '/board')).body), [['a', 'b'], ['c'], ['d']]);
});

test('a move announces a CARD event named after the card; a first arrival in Done, its completion', async () => {
  const events = [];
  const stop = service.app.onEvent((userId, event) => events.push([userId, event]));
  await call('POST', '/board/cards/b/move', { list: 'Doing', source: 'manual', pos: 'top' });
  await call('POST', '/board/cards/b/move', { list: 'Done' });
  await call('POST', '/board/cards/b/move', { list: 'To Do' });
  await call('POST', '/board/cards/b/move', { list: 'Done' });
  stop();
  assert.deepEqual(events.map(([userId, e]) => [userId, e.event_type, e.event, e.metadata]), [
    ['u-demo', 'CARD', 'MOVED', { card_id: 'b', list: 'Doing', name: 'Tarefa b' }],
    ['u-demo', 'CARD', 'COMPLETED', { card_id: 'b', list: 'Done', name: 'Tarefa b' }],
    ['u-demo', 'CARD', 'MOVED', { card_id: 'b', list: 'To Do', name: 'Tarefa b' }],
    ['u-demo', 'CARD', 'MOVED', { card_id: 'b', list: 'Done', name: 'Tarefa b' }],
  ]);
});

test('a seeded failure fails only its operation', async () => {
  for (const [operation, method, path, body] of [
    ['board', 'GET', '/board'],
    ['labels', 'GET', '/board/labels'],
    ['stats', 'GET', '/board/stats'],
    ['move', 'POST', '/board/cards/a/move', { list: 'Doing' }],
  ]) {
    await control('seed', { board_failures: { [operation]: 503 } });
    const answer = await call(method, path, body);
    assert.equal(answer.status, 503, operation);
    assert.equal(typeof answer.body.detail, 'string');
    const others = ['board', 'labels', 'stats'].filter((o) => o !== operation);
    for (const other of others) assert.equal((await call('GET', other === 'board' ? '/board' : `/board/${other}`)).status, 200, `${other} while ${operation} fails`);
  }
  await control('seed', { board_failures: {} });
  assert.deepEqual(ids((await call('GET', '/board')).body), [['a', 'b'], ['c'], ['d']]);
});

test('relative dues in a seeded board become instants on the first read and stay put', async () => {
  const seeded = board();
  seeded.columns[0].cards[0].due = '@-30m';
  await control('seed', { boards: { 'u-demo': seeded } });
  const first = (await call('GET', '/board')).body.columns[0].cards[0].due;
  const ahead = Date.parse(first) - Date.now();
  assert.ok(ahead < -25 * 60_000 && ahead > -35 * 60_000, first);
  assert.equal((await call('GET', '/board')).body.columns[0].cards[0].due, first);
});

test('the demo board: cards of every due class, labels, totals and the Today page cards', async () => {
  await signIn({ demo: true, seed: null });
  const answer = (await call('GET', '/board')).body;
  const cards = answer.columns.flatMap((column) => column.cards);
  assert.ok(cards.length >= 12);
  assert.deepEqual(['c-1', 'c-2', 'c-3'].map((id) => cards.find((c) => c.id === id)?.title), [
    'Revisar capítulo 3 de cálculo', 'Organizar anotações da semana', 'Lista de exercícios de física',
  ]);
  for (const c of cards) assert.equal(c.list, answer.columns.find((column) => column.cards.includes(c)).name);
  const hours = cards.filter((c) => c.due && !c.due_complete).map((c) => (Date.parse(c.due) - Date.now()) / 3_600_000);
  assert.ok(hours.every(Number.isFinite));
  assert.ok(hours.some((h) => h < 0), 'overdue');
  assert.ok(hours.some((h) => h > 0 && h < 24), 'under 24 h');
  assert.ok(hours.some((h) => h > 24 && h < 72), 'under 72 h');
  assert.ok(hours.some((h) => h > 72), 'later');
  assert.ok(cards.some((c) => c.list === 'Done' && c.due && c.due_complete), 'a met due in Done');
  assert.ok(cards.some((c) => c.difficulty === null));
  assert.ok(cards.every((c) => c.difficulty === null || [1, 2, 3, 5, 8, 13, 21].includes(c.difficulty)));
  assert.ok(cards.some((c) => c.minutes > 0));
  const labels = (await call('GET', '/board/labels')).body;
  assert.ok(labels.length >= 4 && labels.length <= 5);
  // The board's streak is the Today page's: the same days counted.
  const stats = (await call('GET', '/board/stats')).body;
  assert.equal(stats.streak_days, (await call('GET', '/game/profile/u-demo')).body.streak_days);
  assert.ok(stats.streak_days >= 11, 'the demo keeps a sequence of days');
});

test('a reset fixes the demo dues again from the new now', async () => {
  await signIn({ demo: true, seed: null });
  service.app.state.boards['u-demo'].columns[0].cards[0].due = '2000-01-01T00:00:00Z';
  await signIn({ demo: true, seed: null });
  const due = (await call('GET', '/board')).body.columns[0].cards[0].due;
  assert.ok(Date.parse(due) > Date.now());
});

test('an update changes only the members sent; a date is 23:59 in São Paulo; clear_due empties it', async () => {
  const first = await call('PATCH', '/board/cards/a', { title: '  Novo título ', due: '2026-02-28' });
  assert.equal(first.status, 200);
  assert.deepEqual({ title: first.body.title, due: first.body.due, difficulty: first.body.difficulty }, { title: 'Novo título', due: '2026-02-28T23:59:00-03:00', difficulty: 3 });
  assert.equal(new Date(first.body.due).toISOString(), '2026-03-01T02:59:00.000Z');
  const second = await call('PATCH', '/board/cards/a', { clear_due: true, difficulty: 21, desc: ' texto\n' });
  assert.deepEqual([second.body.due, second.body.difficulty, second.body.desc, second.body.title], [null, 21, ' texto\n', 'Novo título']);
});

test('refused updates say why in Portuguese and change nothing', async () => {
  for (const body of [{ color: 'red' }, {}, { due: '2026-02-30' }, { due: '28/02/2026' }, { title: '   ' }, { difficulty: 4 }, { clear_due: false }, { due: '2026-03-01', clear_due: true }]) {
    const answer = await call('PATCH', '/board/cards/a', body);
    assert.equal(answer.status, 422, JSON.stringify(body));
    assert.equal(typeof answer.body.detail, 'string');
  }
  assert.equal((await call('PATCH', '/board/cards/zz', { title: 'x' })).status, 404);
  assert.deepEqual((await call('GET', '/board')).body, board());
});

test('attaching a label by name reuses the board label of that name, or creates it, once per card', async () => {
  const events = [];
  const stop = service.app.onEvent((_userId, event) => events.push(`${event.event_type}.${event.event}`));
  assert.deepEqual((await call('POST', '/board/cards/b/labels', { name: ' estudo ' })).body, { label_id: 'l-1' });
  const created = (await call('POST', '/board/cards/b/labels', { name: 'Leitura' })).body.label_id;
  assert.deepEqual((await call('POST', '/board/cards/b/labels', { name: 'leitura' })).body, { label_id: created });
  stop();
  const b = (await call('GET', '/board')).body.columns[0].cards[1];
  assert.deepEqual(b.labels.map((l) => [l.id, l.name]), [['l-1', 'Estudo'], [created, 'Leitura']]);
  assert.ok((await call('GET', '/board/labels')).body.some((l) => l.id === created));
  assert.deepEqual(events, ['LABEL.ATTACHED', 'LABEL.CREATED', 'LABEL.ATTACHED', 'LABEL.ATTACHED']);
  assert.equal((await call('POST', '/board/cards/b/labels', { name: '  ' })).status, 422);
});

test('removing a label takes it off the card only', async () => {
  assert.equal((await call('DELETE', '/board/cards/a/labels/l-1')).status, 204);
  assert.deepEqual((await call('GET', '/board')).body.columns[0].cards[0].labels, []);
  assert.deepEqual((await call('GET', '/board/labels')).body, []);
  assert.equal((await call('DELETE', '/board/cards/zz/labels/l-1')).status, 404);
});

test('archiving takes the card off the board and keeps it aside', async () => {
  assert.equal((await call('DELETE', '/board/cards/c')).status, 204);
  assert.deepEqual(ids((await call('GET', '/board')).body), [['a', 'b'], [], ['d']]);
  assert.deepEqual((await control('state')).board_archive['u-demo'].map((c) => c.id), ['c']);
});

test('a new card costs its energy from the profile; short energy is refused with what was needed', async () => {
  await control('seed', { game: { profiles: { 'u-demo': { stamina_current: 30, stamina_max: 100 } } } });
  const created = await call('POST', '/board/cards', { title: '  Estudar grafos ', difficulty: 3, list: 'Doing' });
  assert.equal(created.status, 200);
  assert.equal(created.body.stamina_current, 17);
  assert.deepEqual([created.body.card.title, created.body.card.list, created.body.card.difficulty], ['Estudar grafos', 'Doing', 3]);
  assert.equal((await call('GET', '/board')).body.columns[1].cards[0].id, created.body.card.id);
  const refused = await call('POST', '/board/cards', { title: 'Grande', difficulty: 21, list: 'To Do' });
  assert.deepEqual([refused.status, refused.body.detail], [409, { reason: 'stamina_insufficient', needed: 89, stamina_current: 17 }]);
  for (const body of [{ title: ' ', difficulty: 3, list: 'To Do' }, { title: 'x', difficulty: 4, list: 'To Do' }]) {
    assert.equal((await call('POST', '/board/cards', body)).status, 422);
  }
  assert.equal((await call('POST', '/board/cards', { title: 'x', difficulty: 1, list: 'Arquivo' })).status, 404);
  assert.equal((await control('state')).game.profiles['u-demo'].stamina_current, 17);
});

test('a bulk request does its one action on the known cards and names the unknown ones as failed', async () => {
  const moved = await call('POST', '/board/cards/bulk', { card_ids: ['a', 'zz', 'c'], move_to: 'Done' });
  assert.deepEqual(moved.body, { done: ['a', 'c'], failed: ['zz'] });
  assert.deepEqual(ids((await call('GET', '/board')).body), [['b'], [], ['d', 'a', 'c']]);
  assert.deepEqual((await call('POST', '/board/cards/bulk', { card_ids: ['b', 'd'], add_label: 'Estudo' })).body, { done: ['b', 'd'], failed: [] });
  await call('POST', '/board/cards/bulk', { card_ids: ['a'], remove_label: 'estudo' });
  await call('POST', '/board/cards/bulk', { card_ids: ['b'], due: '2026-05-01' });
  const after = (await call('GET', '/board')).body.columns;
  assert.deepEqual(after[0].cards[0].labels.map((l) => l.name), ['Estudo']);
  assert.equal(after[0].cards[0].due, '2026-05-01T23:59:00-03:00');
  assert.deepEqual(after[2].cards.find((c) => c.id === 'a').labels, []);
  await call('POST', '/board/cards/bulk', { card_ids: ['d', 'a'], archive: true });
  assert.deepEqual(ids((await call('GET', '/board')).body), [['b'], [], ['c']]);
});

test('a bulk request needs ids and exactly one valid action', async () => {
  for (const body of [
    { card_ids: [], archive: true },
    { card_ids: ['a'] },
    { card_ids: ['a'], archive: true, clear_due: true },
    { card_ids: ['a'], archive: true, color: 'red' },
    { card_ids: ['a'], due: '2026-02-30' },
    { card_ids: ['a'], archive: false },
  ]) {
    assert.equal((await call('POST', '/board/cards/bulk', body)).status, 422, JSON.stringify(body));
  }
  assert.equal((await call('POST', '/board/cards/bulk', { card_ids: ['a'], move_to: 'Arquivo' })).status, 404);
  assert.deepEqual((await call('GET', '/board')).body, board());
});
