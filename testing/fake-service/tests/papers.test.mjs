// The paper library over real HTTP: `node --test testing/fake-service/tests/papers.test.mjs`.
import { beforeEach, test } from 'node:test';
import assert from 'node:assert/strict';
import { serviceForTests } from './harness.mjs';
import { lectureFromLayout, paperPdfOf, parseArxivId, questionsFromLecture } from '../routes/papers.mjs';
import { readPdfLayout, textPdf } from '../paper-pdf.mjs';

const s = serviceForTests();
const seed = (values) => s.seed(values);
beforeEach(() => seed({ paper_delays: { upload: 0, arxiv: 0, regenerate: 0 } }));
const call = (method, path, body) => s.api(path, { method, body });

const pdfOf = (title) =>
  textPdf([{ blocks: [
    { id: 'p1-title', text: title, bbox: [0.1, 0.08, 0.9, 0.12] },
    { id: 'p1-abs', text: 'Este é um parágrafo longo o bastante para virar a primeira seção da aula, com uma frase completa. E mais uma frase, que fala dos cadernos e de como eles guardam ideias.', bbox: [0.1, 0.2, 0.9, 0.3] },
    { id: 'p1-heading', text: '2 Método', bbox: [0.1, 0.35, 0.5, 0.37] },
    { id: 'p1-par', text: 'Medimos tudo duas vezes para ter certeza do resultado.', bbox: [0.1, 0.38, 0.9, 0.45] },
  ] }]);

const upload = (bytes, filename = 'meu-artigo.pdf', level = '7') => {
  const form = new FormData();
  form.append('file', new Blob([bytes], { type: 'application/pdf' }), filename);
  form.append('level', level);
  form.append('force_new', 'false');
  return call('POST', '/paper-reviews/upload', form);
};

test('the demo library lists its papers newest first with the fields the page reads', async () => {
  const list = await (await call('GET', '/paper-reviews')).json();
  assert.deepEqual(list.map((p) => p.id), ['ppr-meia-vida', 'ppr-grafos', 'ppr-temperatura']);
  const [ready, failed, answered] = list;
  assert.equal(ready.sections.length, 5);
  assert.equal(ready.zoom_count, 1);
  assert.equal(failed.status, 'LESSON_FAILED');
  assert.equal(answered.score_correct, 3);
  assert.ok(!Number.isNaN(Date.parse(answered.answered_at)));
  assert.ok(list.every((p) => !('pdf_fixture' in p) && !('pages_meta' in p)));

  const full = await (await call('GET', '/paper-reviews/ppr-meia-vida')).json();
  assert.equal(full.pages_meta.length, 3, 'the layout comes from the committed file');
  assert.ok(full.sections.every((s) => s.presentation_steps.every((st) => st.camera && st.page >= 1)));
  assert.equal((await call('GET', '/paper-reviews/ppr-nada')).status, 404);
});

test('every demo paper has a PDF the poppler tools read, with the pages its record names', async () => {
  for (const id of ['ppr-meia-vida', 'ppr-grafos', 'ppr-temperatura']) {
    const layout = await readPdfLayout(paperPdfOf(s.service.app, 'u-demo', id));
    const record = await (await call('GET', `/paper-reviews/${id}`)).json();
    assert.equal(layout.page_count, record.page_count, id);
  }
});

test('an upload keeps the file, reads its layout and makes a lecture; the same file answers the same paper', async () => {
  const bytes = pdfOf('Um estudo sobre cadernos');
  const made = await (await upload(bytes)).json();
  assert.equal(made.title, 'Um estudo sobre cadernos');
  assert.equal(made.level, 7);
  assert.equal(made.level_label, 'Nível 7 · Técnico e matemático');
  assert.equal(made.page_count, 1);
  assert.deepEqual(made.sections.map((s) => s.title), ['Visão geral', 'Método']);
  assert.ok(paperPdfOf(s.service.app, 'u-demo', made.id).equals(Buffer.from(bytes)));
  const again = await (await upload(bytes)).json();
  assert.equal(again.id, made.id);
  const list = await (await call('GET', '/paper-reviews')).json();
  assert.equal(list[0].id, made.id);
  assert.equal(list.length, 4);
});

test('an upload that is not a PDF, or a failing service, is refused with a detail', async () => {
  const refused = await upload(Buffer.from('not a pdf at all'), 'notas.txt');
  assert.equal(refused.status, 415);
  assert.match((await refused.json()).detail, /notas\.txt.*não é um PDF/);
  await seed({ paper_delays: { upload: 0 }, paper_failures: { upload: 503 } });
  const down = await upload(pdfOf('Outro'));
  assert.equal(down.status, 503);
  assert.ok((await down.json()).detail);
  assert.equal((await (await call('GET', '/paper-reviews')).json()).length, 3);
});

test('arXiv import takes an id or an abstract link and refuses anything else', async () => {
  const cases = [
    ['1706.03762', '1706.03762'],
    ['arXiv:1706.03762v7', '1706.03762'],
    ['https://arxiv.org/abs/2310.06825', '2310.06825'],
    ['arxiv.org/pdf/2310.06825v2.pdf', '2310.06825'],
    ['hep-th/9901001', 'hep-th/9901001'],
    ['https://example.com/abs/1706.03762', null],
    ['artigo legal', null],
    ['', null],
  ];
  for (const [text, id] of cases) assert.equal(parseArxivId(text), id, text);

  const made = await (await call('POST', '/paper-reviews/arxiv', { arxiv: '1706.03762', level: 9, force_new: false })).json();
  assert.equal(made.title, 'Attention Is All You Need');
  assert.equal(made.source_kind, 'arxiv');
  assert.equal(made.arxiv_id, '1706.03762');
  assert.ok(made.sections.length >= 3);
  assert.ok(made.has_pdf && paperPdfOf(s.service.app, 'u-demo', made.id));
  const refused = await call('POST', '/paper-reviews/arxiv', { arxiv: 'meu artigo', level: 5 });
  assert.equal(refused.status, 422);
  assert.match((await refused.json()).detail, /1706\.03762/);
});

test('regenerating makes the failed lecture; deleting removes the paper and its file', async () => {
  const made = await (await call('POST', '/paper-reviews/ppr-grafos/regenerate')).json();
  assert.notEqual(made.status, 'LESSON_FAILED');
  assert.deepEqual(made.grounding.generation.sections_failed, []);
  assert.deepEqual(made.sections.map((s) => s.title), ['Visão geral', 'O Laplaciano do grafo', 'Filtros espectrais', 'Experimentos']);

  assert.ok(paperPdfOf(s.service.app, 'u-demo', 'ppr-grafos'));
  assert.equal((await call('DELETE', '/paper-reviews/ppr-grafos')).status, 200);
  assert.equal(paperPdfOf(s.service.app, 'u-demo', 'ppr-grafos'), null);
  assert.equal((await call('DELETE', '/paper-reviews/ppr-grafos')).status, 404);
  assert.equal((await call('POST', '/paper-reviews/ppr-grafos/regenerate')).status, 404);
});

test('a generated lecture gets its verification questions, which the answer route grades', async () => {
  const uploaded = await (await upload(pdfOf('Um estudo sobre cadernos'))).json();
  const imported = await (await call('POST', '/paper-reviews/arxiv', { arxiv: '2310.06825', level: 5 })).json();
  const regenerated = await (await call('POST', '/paper-reviews/ppr-grafos/regenerate')).json();
  for (const paper of [uploaded, imported, regenerated]) {
    const taught = paper.sections.filter((section) => section.key_takeaway);
    assert.ok(taught.length > 0, paper.title);
    assert.equal(paper.questions.length, Math.min(4, taught.length), paper.title);
    paper.questions.forEach((q, i) => {
      assert.ok(q.prompt.includes(`“${taught[i].title}”`), q.prompt);
      assert.equal(q.options[q.answer_index], taught[i].key_takeaway);
      assert.ok(q.options.length >= 3 && new Set(q.options).size === q.options.length, 'distinct options');
      assert.ok(q.explanation && q.bloom);
    });
  }
  const right = uploaded.questions.map((q) => q.answer_index);
  const graded = await (await call('POST', `/paper-reviews/${uploaded.id}/answer`, { answers: right, study_seconds: 30 })).json();
  assert.deepEqual(graded.score, { correct: right.length, total: right.length });

  // An answered paper keeps the questions it was graded on.
  const before = (await (await call('GET', '/paper-reviews/ppr-temperatura')).json()).questions;
  const after = await (await call('POST', '/paper-reviews/ppr-temperatura/regenerate')).json();
  assert.deepEqual(after.questions, before);
  assert.deepEqual(questionsFromLecture([]), []);
});

test('a paper without text cannot get a lecture', async () => {
  assert.deepEqual(lectureFromLayout([{ page: 1, blocks: [] }], 'x'), []);
  await seed({ merge: true, paper_reviews: { 'u-demo': [{ id: 'ppr-mudo', title: 'Escaneado', created_at: '@-1h', has_pdf: true, pages_meta: [{ page: 1, blocks: [] }], status: 'LESSON_FAILED', sections: [] }] } });
  const refused = await call('POST', '/paper-reviews/ppr-mudo/regenerate');
  assert.equal(refused.status, 422);
  assert.ok((await refused.json()).detail);
});
