// The paper studio's stand-in over real HTTP: zooms, review cards, tracks, the verification and
// the narration. Run with `node --test testing/fake-service/tests/paper-studio.test.mjs`.
import { beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';

const s = serviceForTests();
const seed = (values) => s.seed({ ...values, merge: true });
beforeEach(() => seed({ paper_zoom_delay: 0 }));
const call = (method, path, body) => s.api(path, { method, body });
const post = async (path, body) => {
  const res = await call('POST', path, body);
  return { status: res.status, body: res.headers.get('content-type')?.includes('json') ? await res.json() : Buffer.from(await res.arrayBuffer()) };
};
const paper = async (id = 'ppr-meia-vida') => (await call('GET', `/paper-reviews/${id}`)).json();
const state = async () => (await fetch(`${s.base}/__control/state`)).json();

const zoomBody = (over = {}) => ({
  section_id: 'sec-mv-intro',
  parent_zoom_id: null,
  zoom_kind: 'pdf_region',
  concept_name: 'Curva do esquecimento',
  excerpt: 'a lembrança decai com o tempo',
  question: '',
  page_number: 1,
  pdf_rect: null,
  ...over,
});

test('a zoom answers an explanation, a place on the page with a box and a margin note, and sub-concepts', async () => {
  const before = (await paper()).zooms.length;
  const rect = [0.1, 0.3, 0.8, 0.36];
  const { status, body: zoom } = await post('/paper-reviews/ppr-meia-vida/zoom', zoomBody({ pdf_rect: rect }));
  assert.equal(status, 200);
  assert.equal(zoom.depth, 1);
  assert.deepEqual(zoom.presentation_action.agent_annotations.map((a) => a.kind), ['box', 'margin_note']);
  assert.deepEqual(zoom.presentation_action.agent_annotations[0].rect, rect);
  assert.equal(zoom.presentation_action.page, 1);
  assert.ok(zoom.sub_concepts.length >= 2 && zoom.sub_concepts.length <= 3);
  assert.match(zoom.answer_md, /Curva do esquecimento|lembrança/);
  const stored = await paper();
  assert.equal(stored.zooms.length, before + 1);
  assert.equal(stored.zoom_count, before + 1);

  const deeper = (await post('/paper-reviews/ppr-meia-vida/zoom', zoomBody({ zoom_kind: 'custom', parent_zoom_id: zoom.id, question: 'E o 2?', page_number: 99 }))).body;
  assert.equal(deeper.depth, 2);
  assert.equal(deeper.parent_zoom_id, zoom.id);
  assert.equal(deeper.page_number, 3, 'a page past the end is the last page');
  assert.equal(deeper.presentation_action.agent_annotations[0].rect.length, 4, 'without a rect a block of the page is marked');
});

test('a zoom becomes one review card and a track that joins the study tracks', async () => {
  const zoom = (await post('/paper-reviews/ppr-meia-vida/zoom', zoomBody())).body;
  const card = await post(`/paper-reviews/zooms/${zoom.id}/review-item`);
  assert.equal(card.status, 200);
  assert.equal((await post(`/paper-reviews/zooms/${zoom.id}/review-item`)).body.item_id, card.body.item_id);
  const track = await post('/paper-reviews/ppr-meia-vida/create-track', { concept_name: zoom.concept_name, why_needed: 'base', domain: '', zoom_id: zoom.id, level: 4 });
  assert.equal(track.status, 200);
  assert.equal(track.body.track.level, 4);
  const tracks = await (await call('GET', '/study/tracks/u-demo')).json();
  assert.ok(tracks.some((t) => t.id === track.body.track.id && t.title === 'Curva do esquecimento'));
  const stored = await paper();
  assert.equal(stored.linked_track_id, track.body.track.id);
  const storedZoom = stored.zooms.find((z) => z.id === zoom.id);
  assert.deepEqual([storedZoom.review_item_id, storedZoom.spawned_track_id], [card.body.item_id, track.body.track.id]);
  const items = (await state()).study['u-demo'].review_items;
  assert.ok(items.some((i) => i.id === card.body.item_id && i.payload.front === 'Curva do esquecimento'));
});

test('the verification grades once, awards EXP and one INT, and refuses a second answer', async () => {
  const loaded = await paper();
  const answers = loaded.questions.map((q, i) => (i < 2 ? -1 : q.answer_index));
  const before = (await state()).game.profiles['u-demo'];
  const { status, body } = await post('/paper-reviews/ppr-meia-vida/answer', { answers, study_seconds: 120 });
  assert.equal(status, 200);
  const right = loaded.questions.length - 2;
  assert.deepEqual(body.score, { correct: right, total: loaded.questions.length });
  assert.equal(body.exp_awarded, 10 + 15 * right);
  assert.deepEqual(body.paper.answers, answers);
  assert.ok(body.paper.answered_at);
  const after = (await state()).game.profiles['u-demo'];
  assert.equal(after.exp, before.exp + body.exp_awarded);
  assert.equal(after.attributes.INT, before.attributes.INT + 1);
  const again = await post('/paper-reviews/ppr-meia-vida/answer', { answers, study_seconds: 5 });
  assert.equal(again.status, 409);
  assert.match(again.body.detail, /uma vez/);
  assert.equal((await post('/paper-reviews/ppr-temperatura/answer', { answers: [0] })).status, 409, 'an answered demo paper');
});

test('the narration is real audio; seeds give a 100-byte answer or a failure', async () => {
  const step = await post('/paper-reviews/ppr-meia-vida/tts', { section_index: 0, step_index: 0, zoom_id: null });
  assert.equal(step.status, 200);
  assert.equal(step.body.toString('ascii', 0, 4), 'RIFF');
  assert.ok(step.body.length > 2000);
  const zoomId = (await paper()).zooms[0].id;
  assert.equal((await post('/paper-reviews/ppr-meia-vida/tts', { section_index: 0, step_index: 0, zoom_id: zoomId })).status, 200);
  assert.equal((await post('/paper-reviews/ppr-meia-vida/tts', { section_index: 40, step_index: 0 })).status, 404);
  await seed({ paper_tts: 'tiny' });
  assert.equal((await post('/paper-reviews/ppr-meia-vida/tts', { section_index: 0, step_index: 0 })).body.length, 100);
  await seed({ paper_studio_failures: { tts: 503, zoom: 502 } });
  assert.equal((await post('/paper-reviews/ppr-meia-vida/tts', { section_index: 0, step_index: 0 })).status, 503);
  const zoom = await post('/paper-reviews/ppr-meia-vida/zoom', zoomBody());
  assert.equal(zoom.status, 502);
  assert.ok(zoom.body.detail);
});
