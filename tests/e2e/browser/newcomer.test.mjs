// A newcomer's road in Chromium: "Criar conta", the onboarding's first track, the study page with
// that track chosen and its first lesson waiting, then the board with its three empty lists and a
// first card. Screenshots at a desktop and a phone width.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { scenario, OUTPUT_ROOT } from './harness.mjs';

const SHOTS = join(OUTPUT_ROOT, 'screenshots');

async function shoot(s, name) {
  await mkdir(SHOTS, { recursive: true });
  await s.page.evaluate(() => document.fonts.ready);
  await s.screenshot(join(SHOTS, `${name}.png`));
}

for (const width of [1280, 390]) {
  scenario(`a newcomer signs up, gets a track with its lesson and a board to fill at ${width} pixels`, async (s) => {
    await s.open();
    await s.waitSignInPage();
    const page = s.page;
    await page.getByRole('tab', { name: 'Criar conta' }).click();
    await page.getByLabel('Nome').fill('Caio Novo');
    await page.getByLabel('Email').fill(`caio-${width}@example.com`);
    await page.getByLabel('Senha', { exact: true }).fill('segredo-123');
    await shoot(s, `newcomer-signup-${width}`);
    await page.getByRole('button', { name: 'Criar conta', exact: true }).click();

    const dialog = page.getByRole('dialog', { name: 'Você foi escolhido comvocê.' });
    await dialog.waitFor();
    await dialog.getByRole('button', { name: 'Estatística' }).click();
    await shoot(s, `newcomer-onboarding-${width}`);
    await dialog.getByRole('button', { name: 'Criar minha trilha' }).click();
    await dialog.waitFor({ state: 'detached' });

    // The study page opens on the new track, its first lesson already written by the service.
    await page.waitForFunction(() => document.title === 'Estudo: Quillmark');
    await page.getByRole('button', { name: /Estatística/, pressed: true }).waitFor();
    const lesson = page.getByRole('region', { name: 'Lição pendente' });
    await lesson.getByText('Estatística: lição 1').waitFor();
    assert.equal(await page.getByText('Escolha uma trilha.').count(), 0);
    await shoot(s, `newcomer-study-${width}`);

    // The board has the three lists, empty, each open list with its new-card button.
    await page.evaluate(() => {
      window.location.hash = '#/board';
    });
    const columns = page.locator('[data-board-column]');
    await page.getByRole('region', { name: 'Coluna Done' }).waitFor();
    assert.deepEqual(await columns.evaluateAll((all) => all.map((c) => c.getAttribute('data-board-column'))), ['To Do', 'Doing', 'Done']);
    for (const name of ['To Do', 'Doing', 'Done']) {
      await page.getByRole('region', { name: `Coluna ${name}` }).getByText('vazio').waitFor();
    }
    const todo = page.getByRole('region', { name: 'Coluna To Do' });
    const newCard = todo.getByRole('button', { name: /^Card/ });
    await newCard.waitFor();
    assert.equal(await page.getByRole('region', { name: 'Coluna Done' }).getByRole('button', { name: /^Card/ }).count(), 0);
    await shoot(s, `newcomer-board-${width}`);

    await newCard.click();
    await todo.getByPlaceholder('Título da tarefa…').fill('Ler o primeiro capítulo');
    await todo.getByRole('button', { name: 'Criar' }).click();
    await todo.getByText('Ler o primeiro capítulo').waitFor();
    await shoot(s, `newcomer-first-card-${width}`);
  }, { viewport: { width, height: width > 800 ? 860 : 844 } });
}
