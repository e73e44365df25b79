// The paper studio as the demo account uses it: the lecture plays with voice over the paper's
// pages, marks survive a reload, a block zoom opens the drawer and marks the page, the zoom
// becomes a flashcard, the prerequisites graph shows and the quiz ends in a synthesis; an upload
// that finishes while the studio is open leaves the studio and its chosen answers alone.
// Screenshots at 1280 and 390 pixels wide under test-output/screenshots/.
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { textPdf } from '../../../testing/fake-service/paper-pdf.mjs';
import { scenario, waitFor, OUTPUT_ROOT } from './harness.mjs';

const SHOTS = join(OUTPUT_ROOT, 'screenshots');
const PAPER = 'Meia-vida da memória: regressão adaptativa para agendar revisões espaçadas';

async function openPapers(s, seed = {}) {
  await s.service.reset({ demo: true });
  await s.service.seed({ paper_zoom_delay: 300, ...seed, merge: true });
  await s.startSignedInAs();
  await s.open('#/papers');
  await s.page.getByRole('heading', { name: PAPER }).first().waitFor();
  await mkdir(SHOTS, { recursive: true });
}

const requestsTo = async (s, method, pattern) => (await s.serviceRequests()).filter((r) => r.method === method && pattern.test(r.path));
const overlay = (s) => s.page.getByTestId('paper-session-overlay');

/** The studio opened without playing, as "Estudar com o Professor no PDF" does. */
async function openStudio(s) {
  await s.page.getByTestId('open-paper-session-btn').click();
  await overlay(s).waitFor();
}

scenario('the lecture plays with voice over the pages, which follow its steps', async (s) => {
  const page = s.page;
  await openPapers(s);
  await page.getByRole('button', { name: 'Dar Play na Aula (Voz + PDF)' }).click();
  await overlay(s).waitFor();
  const play = page.getByTestId('lecture-play-btn');
  await waitFor('the lecture to play', async () => /Pausar Aula|Carregando voz/.test(await play.textContent()));
  await waitFor('the narration of the first step and the prefetch of the next', async () => {
    const bodies = (await requestsTo(s, 'POST', /\/paper-reviews\/ppr-meia-vida\/tts$/)).map((r) => r.body);
    return bodies.some((b) => b.section_index === 0 && b.step_index === 0) && bodies.some((b) => b.section_index === 0 && b.step_index === 1);
  });
  await page.screenshot({ path: join(SHOTS, 'paper-studio-lecture-1280.png') });
  const where = page.getByText(/· Passo \d+\/\d+$/);
  const first = await where.textContent();
  await page.getByLabel('Velocidade da voz do Professor').selectOption('1.5');
  await waitFor('the lecture to move on by itself', async () => (await where.textContent()) !== first, 40_000);
  for (let i = 0; i < 12 && !(await page.getByText('Pág. 2/').count()); i += 1) {
    await page.getByRole('button', { name: 'Próximo passo da aula' }).click();
  }
  await page.getByText('Pág. 2/').first().waitFor();
  await play.click();
  await waitFor('the lecture to pause', async () => (await play.textContent()).includes('Dar Play na Aula'));
  assert.deepEqual(s.host.violations, []);
});

scenario('a block zoom opens the drawer and marks the page; the zoom becomes a flashcard', async (s) => {
  const page = s.page;
  await openPapers(s);
  await openStudio(s);
  const marks = page.getByTestId('professor-pdf-annotation');
  await overlay(s).getByRole('button', { name: 'Zoom Cognitivo', exact: true }).click();
  const block = overlay(s).getByRole('button', { name: /^A curva do esquecimento/ });
  await block.waitFor();
  const before = await marks.count();
  await block.click();
  const drawer = page.getByTestId('cognitive-zoom-drawer');
  await drawer.getByText('O Professor está destrinchando os fundamentos e destacando no PDF...').waitFor();
  await drawer.getByRole('button', { name: 'Virar Flashcard FSRS' }).waitFor();
  await waitFor('the zoom marks on the page', async () => (await marks.count()) >= before + 2);
  const [zoom] = await requestsTo(s, 'POST', /\/paper-reviews\/ppr-meia-vida\/zoom$/);
  assert.equal(zoom.body.zoom_kind, 'pdf_region');
  assert.equal(zoom.body.pdf_rect.length, 4);
  await page.screenshot({ path: join(SHOTS, 'paper-studio-zoom-1280.png') });
  await drawer.getByRole('button', { name: 'Virar Flashcard FSRS' }).click();
  await drawer.getByRole('button', { name: 'Salvo no FSRS' }).waitFor();
  assert.equal((await requestsTo(s, 'POST', /\/paper-reviews\/zooms\/zm-[^/]+\/review-item$/)).length, 1);
  await drawer.getByRole('button', { name: /Zoom \+1/ }).first().click();
  await drawer.getByText('Nv.2:', { exact: false }).waitFor();
});

scenario('a highlight, a stroke and a note survive a reload', async (s) => {
  const page = s.page;
  await openPapers(s);
  await openStudio(s);
  const mine = page.getByTestId('user-pdf-annotation');
  await page.locator('.pdf-block-area, .pdf-text-block').first().waitFor();
  const before = await mine.count();
  await page.getByRole('button', { name: 'Grifar' }).click();
  await page.locator('.pdf-block-area, .pdf-text-block').nth(3).click();
  await page.getByRole('button', { name: 'Escrever' }).click();
  const box = await page.locator('.pdf-block-area, .pdf-text-block').nth(5).boundingBox();
  await page.mouse.move(box.x + 10, box.y + 5);
  await page.mouse.down();
  await page.mouse.move(box.x + 60, box.y + 15, { steps: 6 });
  await page.mouse.move(box.x + 120, box.y + 8, { steps: 6 });
  await page.mouse.up();
  await page.getByRole('button', { name: 'Anotar' }).click();
  await page.locator('.pdf-block-area, .pdf-text-block').nth(1).click();
  await page.getByPlaceholder('Escreva sua nota para a margem do PDF...').fill('Rever a equação (1) antes da prova');
  await page.getByRole('button', { name: 'Fixar na margem' }).click();
  await waitFor('three new marks', async () => (await mine.count()) + (await page.locator('svg path[data-testid="user-pdf-annotation"]').count()) >= before + 3);
  await waitFor('the saved list', async () => {
    const saves = await requestsTo(s, 'PATCH', /\/paper-reviews\/ppr-meia-vida\/annotations$/);
    const last = saves.at(-1)?.body?.user_annotations ?? [];
    return ['highlight', 'ink', 'note'].every((kind) => last.some((m) => m.kind === kind));
  });
  await page.reload();
  await openStudio(s);
  await page.getByText('Rever a equação (1) antes da prova').waitFor();
  const kinds = (await s.service.control('GET', 'state')).paper_reviews['u-demo'].find((p) => p.id === 'ppr-meia-vida').user_annotations.map((m) => m.kind);
  for (const kind of ['highlight', 'ink', 'note']) assert.ok(kinds.includes(kind), `${kind} kept`);
});

scenario('a box drawn inside one paragraph adds exactly one mark, and a zoom box asks one zoom', async (s) => {
  const page = s.page;
  await openPapers(s);
  await openStudio(s);
  await page.getByAltText('Página 1 do PDF').waitFor();
  const paragraph = page.getByRole('button', { name: /^A curva do esquecimento/ });
  const drag = async () => {
    await paragraph.scrollIntoViewIfNeeded();
    const box = await paragraph.boundingBox();
    await page.mouse.move(box.x + box.width * 0.15, box.y + box.height * 0.25);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.6, box.y + box.height * 0.75, { steps: 8 });
    await page.mouse.up();
    return box;
  };
  const stored = async () => (await s.service.control('GET', 'state')).paper_reviews['u-demo'].find((p) => p.id === 'ppr-meia-vida').user_annotations;
  const mine = page.getByTestId('user-pdf-annotation');
  const before = (await stored()).length;
  const shown = await mine.count();

  await page.getByRole('button', { name: 'Grifar' }).click();
  await drag();
  await waitFor('the box saved', async () => (await stored()).length > before);
  await page.waitForTimeout(400); // a second mark, if any, would be saved by now
  const marks = await stored();
  assert.equal(marks.length, before + 1, 'one mark for one gesture');
  assert.equal(await mine.count(), shown + 1);
  const [x0, y0, x1, y1] = marks.at(-1).rect;
  assert.ok(x1 - x0 < 0.6 && y1 - y0 < 0.1, 'the mark is the box, not the whole paragraph');
  await page.screenshot({ path: join(SHOTS, 'paper-studio-box-mark-1280.png') });

  await overlay(s).getByRole('button', { name: 'Zoom Cognitivo', exact: true }).click();
  await drag();
  await page.getByTestId('cognitive-zoom-drawer').getByRole('button', { name: 'Virar Flashcard FSRS' }).waitFor();
  await page.waitForTimeout(400);
  const zooms = await requestsTo(s, 'POST', /\/paper-reviews\/ppr-meia-vida\/zoom$/);
  assert.equal(zooms.length, 1, 'one zoom for one box');
  assert.equal(zooms[0].body.zoom_kind, 'pdf_region');
});

scenario('the graph shows the prerequisites; the quiz ends in a synthesis', async (s) => {
  const page = s.page;
  await openPapers(s);
  await page.getByRole('button', { name: 'Abrir Grafo de Fundamentos' }).click();
  await overlay(s).waitFor();
  await page.getByRole('region', { name: 'Grafo de Fundamentos' }).waitFor();
  await page.getByRole('button', { name: 'Aprofundar Fundamento' }).first().waitFor();
  await page.screenshot({ path: join(SHOTS, 'paper-studio-graph-1280.png') });
  await page.getByRole('tab', { name: /03/ }).click();
  const questions = page.locator('fieldset');
  const n = await questions.count();
  assert.ok(n >= 3);
  for (let i = 0; i < n - 1; i += 1) await questions.nth(i).getByRole('button').nth(1).click();
  await page.screenshot({ path: join(SHOTS, 'paper-studio-quiz-1280.png')});
  await page.getByTestId('submit-paper-quiz-btn').dblclick();
  await page.getByText(/^Placar: \d+ de \d+ questões$/).waitFor();
  await page.getByText(/^\+\d+ EXP · \+1 INT$/).waitFor();
  assert.equal((await requestsTo(s, 'POST', /\/paper-reviews\/ppr-meia-vida\/answer$/)).length, 1, 'a double click sends once');
  const [answer] = await requestsTo(s, 'POST', /\/answer$/);
  assert.equal(answer.body.answers.at(-1), -1);
  assert.ok(answer.body.study_seconds >= 5);
  assert.ok((await page.getByText('Para revisão FSRS').count()) >= 1);
  await page.screenshot({ path: join(SHOTS, 'paper-studio-synthesis-1280.png')});
  await page.getByRole('tab', { name: /03/ }).click();
  await page.getByRole('button', { name: 'Ver Gabarito e Síntese' }).waitFor();
  assert.ok(await questions.first().getByRole('button').first().isDisabled());
});

scenario('an upload that finishes under the open studio keeps the chosen answers; the paper opens on leaving', async (s) => {
  const page = s.page;
  await openPapers(s, { paper_delays: { upload: 2500 } });
  const dir = await mkdtemp(join(tmpdir(), 'quillmark-studio-e2e-'));
  const pdf = join(dir, 'diario-de-leitura.pdf');
  await writeFile(pdf, textPdf([{ blocks: [{ id: 'p1-title', text: 'Diário de leitura e memória', bbox: [0.1, 0.08, 0.9, 0.12] }] }]));
  await page.getByTestId('paper-pdf-input').setInputFiles(pdf);
  await page.getByRole('button', { name: 'Processando PDF e preparando aula em áudio...' }).waitFor();

  await openStudio(s);
  await overlay(s).getByRole('tab', { name: /03/ }).click();
  const questions = overlay(s).locator('fieldset');
  await questions.first().waitFor();
  const chosen = [questions.nth(0).getByRole('button').nth(1), questions.nth(1).getByRole('button').nth(2)];
  for (const option of chosen) await option.click();
  for (const option of chosen) assert.equal(await option.getAttribute('aria-pressed'), 'true');

  const notice = overlay(s).getByRole('status').filter({ hasText: 'chegou à sua biblioteca' });
  await notice.waitFor({ timeout: 10_000 });
  assert.match(await notice.textContent(), /“Diário de leitura e memória” chegou à sua biblioteca e abre quando você sair do estúdio\./);
  await page.screenshot({ path: join(SHOTS, 'paper-studio-upload-notice-1280.png') });
  assert.equal(await overlay(s).getByRole('heading', { level: 2, name: PAPER }).count(), 1);
  for (const option of chosen) assert.equal(await option.getAttribute('aria-pressed'), 'true');
  await page.getByRole('region', { name: 'Sua biblioteca' }).getByText('Sua biblioteca (4)').waitFor();
  assert.equal((await requestsTo(s, 'GET', /\/paper-reviews\/ppr-[^/]+$/)).length, 1, 'no paper read under the studio');

  await overlay(s).getByRole('button', { name: /Voltar/ }).click();
  await overlay(s).waitFor({ state: 'detached' });
  await page.getByRole('heading', { level: 2, name: 'Diário de leitura e memória' }).waitFor();
  const library = page.getByRole('region', { name: 'Sua biblioteca' });
  assert.equal(await library.getByRole('button', { name: /Diário de leitura/ }).getAttribute('aria-pressed'), 'true');
  assert.deepEqual(s.host.violations, []);
});

scenario(
  'on a narrow window the studio stacks the page over the text and keeps the quiz in the width',
  async (s) => {
    const page = s.page;
    await openPapers(s);
    await openStudio(s);
    await page.locator('.pdf-block-area, .pdf-text-block').first().waitFor();
    await page.screenshot({ path: join(SHOTS, 'paper-studio-lecture-390.png') });
    await page.getByRole('button', { name: 'Zoom Cognitivo (1)' }).click();
    await page.getByTestId('cognitive-zoom-drawer').getByRole('button', { name: 'Virar Flashcard FSRS' }).waitFor();
    await page.screenshot({ path: join(SHOTS, 'paper-studio-zoom-390.png') });
    await page.getByRole('tab', { name: /Grafo/ }).click();
    await page.getByRole('region', { name: 'Grafo de Fundamentos' }).waitFor();
    await page.screenshot({ path: join(SHOTS, 'paper-studio-graph-390.png') });
    await page.getByRole('tab', { name: /Verificação/ }).click();
    await page.getByTestId('submit-paper-quiz-btn').waitFor();
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, 'the quiz is wider than the window');
    await page.screenshot({ path: join(SHOTS, 'paper-studio-quiz-390.png') });
  },
  { viewport: { width: 390, height: 844 } },
);
