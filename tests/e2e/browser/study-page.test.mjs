// The study page as the demo account uses it, in Chromium against the stand-in's demo data: the
// day's lesson of the selected track, a new track created from a file and a URL that waits for
// their indexing and gets its first lesson, abandoning it, a handwritten note saved as a source,
// a review item answered and an explanation opened among the track's materials.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { scenario, DEMO_USER, OUTPUT_ROOT, waitFor } from './harness.mjs';

const SHOTS = join(OUTPUT_ROOT, 'screenshots');
const SLOW_MS = 45_000;

async function shoot(s, name) {
  await mkdir(SHOTS, { recursive: true });
  await s.page.evaluate(() => document.fonts.ready);
  await s.screenshot(join(SHOTS, `${name}.png`));
}

const requestsTo = async (s, method, pattern) => (await s.serviceRequests()).filter((r) => r.method === method && pattern.test(r.path));

async function drawLine(page, box, from, to) {
  await page.mouse.move(box.x + from[0], box.y + from[1]);
  await page.mouse.down();
  for (let i = 1; i <= 12; i += 1) {
    await page.mouse.move(box.x + from[0] + ((to[0] - from[0]) * i) / 12, box.y + from[1] + ((to[1] - from[1]) * i) / 12);
  }
  await page.mouse.up();
}

for (const width of [1280, 390]) {
  const viewport = { width, height: width > 800 ? 900 : 844 };

  scenario(`the demo account studies, creates and abandons a track at ${width} pixels`, async (s) => {
    await s.service.reset({ demo: true });
    await s.service.seed({ study_index_ms: 2500 });
    await s.startSignedInAs(DEMO_USER);
    const page = s.page;
    await s.open('#/study');

    // The account opens on the track whose lesson waits, with a source still indexing.
    await page.getByRole('button', { name: /Cálculo I/, pressed: true }).waitFor();
    const today = page.getByRole('region', { name: 'Lição pendente' });
    await today.getByText('Regra da cadeia', { exact: false }).first().waitFor();
    const sources = page.getByRole('region', { name: 'Fontes' });
    await sources.getByText('5 fonte(s) · 1 indexando').waitFor();
    await sources.getByText('O arquivo importado veio sem texto legível. Remova e envie o arquivo de novo.').waitFor();
    assert.equal(await sources.getByRole('button', { name: 'tentar de novo' }).count(), 0, 'an imported source cannot be retried');
    assert.ok((await page.getByRole('tab', { name: /Revisão/ }).textContent()).match(/Revisão\s*\d+/), 'the review tab counts the items due');
    await shoot(s, `study-page-${width}`);

    // A new track from a file and a URL: created, indexed, then its first lesson.
    await page.getByRole('button', { name: '+ Nova trilha' }).click();
    const form = page.getByRole('form', { name: 'Nova trilha' });
    await form.getByPlaceholder('Título (ex: Logaritmos)').fill('Logaritmos');
    await form.getByPlaceholder('O que estudar, em detalhe').fill('Propriedades dos logaritmos e mudança de base');
    await form.getByLabel('Arquivos da nova trilha').setInputFiles({
      name: 'logaritmos-apostila.pdf',
      mimeType: 'application/pdf',
      buffer: Buffer.from('%PDF-1.4\n% apostila de logaritmos\n'),
    });
    const url = form.getByPlaceholder('ou uma URL');
    await url.fill('https://pt.wikipedia.org/wiki/Logaritmo');
    await url.press('Enter');
    await form.getByLabel('Nível inicial').selectOption('3');
    await form.getByRole('spinbutton', { name: 'Questões' }).fill('3');
    await shoot(s, `study-new-track-${width}`);
    await form.getByRole('button', { name: 'Criar e enviar 2' }).click();
    await form.getByRole('button', { name: 'aguardando o processamento das fontes…' }).waitFor();

    const created = await requestsTo(s, 'POST', /^\/api\/v1\/study\/tracks\/[^/]+$/);
    assert.deepEqual(created.map((r) => r.body), [
      { title: 'Logaritmos', topic: 'Propriedades dos logaritmos e mudança de base', guidance: '', level: 3, questions_per_lesson: 3 },
    ]);
    await page.getByRole('button', { name: /Logaritmos/, pressed: true }).waitFor({ timeout: SLOW_MS });
    const banner = page.getByRole('status').filter({ hasText: /lição|aula|questões/i }).first();
    await banner.waitFor({ timeout: SLOW_MS });
    await shoot(s, `study-generating-${width}`);
    await today.getByText('Logaritmos: lição 1').waitFor({ timeout: SLOW_MS });
    await banner.waitFor({ state: 'detached', timeout: SLOW_MS });
    await today.getByText('3 questões no seu nível, geradas a partir das suas 2 fonte(s).', { exact: false }).waitFor();
    await sources.getByText('logaritmos-apostila.pdf').waitFor();
    assert.equal(await sources.getByText('⏳ indexando').count(), 0);
    assert.equal((await requestsTo(s, 'POST', /\/sources$/)).length, 1);
    assert.deepEqual((await requestsTo(s, 'POST', /\/sources\/url$/)).map((r) => r.body), [{ url: 'https://pt.wikipedia.org/wiki/Logaritmo' }]);
    const started = await requestsTo(s, 'POST', /\/lesson-generation$/);
    assert.equal(started.length, 1, 'one first lesson, asked after the sources were ready');
    await shoot(s, `study-created-${width}`);

    // Abandoned, it leaves the list.
    await page.getByRole('region', { name: 'Trilha' }).getByRole('button', { name: 'abandonar' }).click();
    const confirm = page.getByRole('alertdialog');
    await confirm.getByText('Abandonar "Logaritmos"? A trilha sai da rotação diária, mas o histórico é preservado.').waitFor();
    await confirm.getByRole('button', { name: 'Abandonar' }).click();
    await page.getByText('Escolha uma trilha.').waitFor();
    await page.getByRole('button', { name: /Logaritmos/ }).waitFor({ state: 'detached' });
    assert.equal((await requestsTo(s, 'DELETE', /\/study\/tracks\/by-id\/trk-/)).length, 1);

    // A handwritten note joins Cálculo I as a source.
    await page.getByRole('button', { name: /Cálculo I/ }).click();
    await sources.getByText('5 fonte(s) · 1 indexando').waitFor();
    await sources.getByRole('button', { name: 'Anotar' }).click();
    const canvas = page.locator('[data-testid="ink-canvas"]');
    await canvas.waitFor();
    const box = await canvas.boundingBox();
    await drawLine(page, box, [60, 200], [240, 220]);
    await drawLine(page, box, [80, 260], [220, 180]);
    await page.getByRole('button', { name: 'Salvar no notebook' }).click();
    await canvas.waitFor({ state: 'detached' });
    await sources.getByText(/^Anotação: Cálculo I .*\.png$/).waitFor();
    await sources.getByText('6 fonte(s) · 2 indexando').waitFor();
    const notes = await requestsTo(s, 'POST', /\/study\/tracks\/by-id\/trk-calculo\/sources$/);
    assert.equal(notes.length, 1);
    assert.match(notes[0].content_type, /^multipart\/form-data/);

    // An explanation among the track's materials.
    const materials = page.locator('section', { has: page.getByRole('heading', { name: 'Suas explicações e materiais' }) });
    const explanation = materials.getByRole('button', { name: /Por que subtrai um do expoente\?/ });
    await explanation.scrollIntoViewIfNeeded();
    await explanation.click();
    await waitFor('the explanation to open', async () => (await explanation.getAttribute('aria-expanded')) === 'true');
    await shoot(s, `study-materials-${width}`);

    // One review item answered.
    await page.getByRole('tab', { name: /Revisão/ }).click();
    const review = page.getByRole('region', { name: 'Revisão espaçada' });
    await review.waitFor();
    await review.locator('button[aria-pressed]').nth(1).click();
    await review.getByText(/Recuperado|Escapou/).waitFor();
    await shoot(s, `study-review-${width}`);
    const reviewed = await requestsTo(s, 'POST', /\/study\/review\/items\//);
    assert.deepEqual(reviewed.map((r) => r.body), [{ choice: 1 }]);
  }, { viewport });
}
