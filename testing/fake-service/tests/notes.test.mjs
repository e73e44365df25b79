// The notes over real HTTP: filters, tag counts and the NOTE events of each change.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';

const s = serviceForTests();
const { api, json } = s;

test('the demo account has a dozen notes, newest change first, with resolved times', async () => {
  const notes = await json('/notes');
  assert.equal(notes.length, 12);
  const times = notes.map((n) => Date.parse(n.updated_at));
  assert.ok(times.every((t) => !Number.isNaN(t)));
  assert.deepEqual(times, [...times].sort((a, b) => b - a));
});

test('the filters: search without accents or case, tag, category and pinned', async () => {
  const cases = [
    ['?q=FORMULAS', (n) => n.title === 'Lista de fórmulas de Cálculo'],
    ['?tag=tcc', (n) => n.tags.includes('tcc')],
    ['?category=lembrete', (n) => n.category === 'lembrete'],
    ['?pinned=true', (n) => n.pinned === true],
  ];
  const all = await json('/notes');
  for (const [query, keep] of cases) {
    const answer = await json(`/notes${query}`);
    assert.deepEqual(answer.map((n) => n.id), all.filter(keep).map((n) => n.id), query);
    assert.ok(answer.length > 0, query);
  }
});

test('create, update and delete change the list and the tag counts, each announced', async () => {
  const note = await json('/notes', { method: 'POST', body: { title: 'Nova', content: 'x', tags: ['tcc', ''], category: 'ideia', pinned: false } });
  assert.deepEqual(note.tags, ['tcc']);
  const tcc = (await json('/notes/tags')).tags.find((t) => t.name === 'tcc');
  assert.equal(tcc.count, 3);
  const updated = await json(`/notes/${note.id}`, { method: 'PUT', body: { pinned: true } });
  assert.equal(updated.pinned, true);
  assert.equal(updated.title, 'Nova');
  assert.equal((await api(`/notes/${note.id}`, { method: 'DELETE' })).status, 204);
  assert.equal((await api(`/notes/${note.id}`, { method: 'DELETE' })).status, 404);
  assert.deepEqual(s.eventNames(), ['NOTE.CREATED', 'NOTE.UPDATED', 'NOTE.DELETED']);
});
