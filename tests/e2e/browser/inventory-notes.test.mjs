// The inventory, the attribute points, the notes and the first-run dialog as the demo account and a
// new account use them, in Chromium against the stand-in service's demo data.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { scenario, DEMO_USER, OUTPUT_ROOT, waitFor } from './harness.mjs';

const SHOTS = join(OUTPUT_ROOT, 'screenshots');

async function shoot(s, name) {
  await mkdir(SHOTS, { recursive: true });
  await s.page.evaluate(() => document.fonts.ready);
  await s.screenshot(join(SHOTS, `${name}.png`));
}

const posted = async (s, pattern) => (await s.serviceRequests()).filter((r) => r.method === 'POST' && pattern.test(r.path));

for (const width of [1280, 390]) {
  const viewport = { width, height: width > 800 ? 900 : 844 };

  scenario(`equip, sell two in bulk and distribute a point at ${width} pixels`, async (s) => {
    await s.service.reset({ demo: true });
    await s.startSignedInAs(DEMO_USER);
    const page = s.page;
    await page.getByRole('tab', { name: /Inventário/ }).or(page.getByRole('button', { name: /Inventário/ })).first().click();
    const helm = page.getByRole('article', { name: 'Elmo da Clareza' });
    await helm.getByRole('button', { name: 'Equipar' }).click();
    await page.getByRole('region', { name: 'Equipado' }).getByRole('article', { name: 'Elmo da Clareza' }).waitFor();

    await page.getByRole('button', { name: 'Selecionar', exact: true }).click();
    await page.getByRole('button', { name: 'Chá de Camomila' }).click();
    await page.getByRole('button', { name: 'Lanterna de Estudo' }).click();
    await page.getByText('2 selecionado(s)').waitFor();
    await page.getByRole('button', { name: 'Vender 2' }).click();
    await page.getByText('✓ 2 vendidos').waitFor();
    await shoot(s, `inventory-${width}`);
    const sale = await posted(s, /\/sell-bulk$/);
    assert.equal(sale.length, 1);
    assert.equal(sale[0].body.item_ids.length, 2);
    assert.equal(await page.getByRole('article', { name: 'Chá de Camomila' }).count(), 0);

    await page.getByRole('button', { name: '2 pontos de atributo para distribuir' }).click();
    await page.getByRole('button', { name: 'Adicionar ponto em INT' }).click();
    await shoot(s, `attribute-points-${width}`);
    await page.getByRole('button', { name: 'Confirmar (1 ponto)' }).click();
    await page.getByRole('button', { name: '1 ponto de atributo para distribuir' }).waitFor();
    assert.deepEqual((await posted(s, /\/game\/distribute-points\//))[0].body, { points: { INT: 1 } });
  }, { viewport });

  scenario(`write, pin, search and delete a note at ${width} pixels`, async (s) => {
    await s.service.reset({ demo: true });
    await s.startSignedInAs(DEMO_USER);
    const page = s.page;
    await s.open('#/notes');
    await page.getByRole('article', { name: 'Ideia para o TCC' }).waitFor();
    await page.getByRole('button', { name: 'Nova nota' }).click();
    const composer = page.getByRole('form', { name: 'Nova nota' });
    await composer.getByRole('textbox', { name: 'Título' }).fill('Plano de revisão');
    await composer.getByRole('textbox', { name: 'Conteúdo' }).fill('Revisar limites e derivadas no sábado.');
    await composer.getByRole('textbox', { name: 'Tags' }).fill('calculo, , sabado');
    await composer.getByRole('button', { name: 'Salvar' }).click();
    const card = page.getByRole('article', { name: 'Plano de revisão' });
    await card.waitFor();
    assert.deepEqual((await posted(s, /^\/api\/v1\/notes$/))[0].body.tags, ['calculo', 'sabado']);

    await card.hover();
    await card.getByRole('button', { name: 'Fixar' }).click();
    await card.getByRole('button', { name: 'Desafixar' }).waitFor({ state: 'attached' });
    await shoot(s, `notes-${width}`);

    await page.getByRole('searchbox', { name: 'Pesquisar notas' }).fill('derivadas');
    await waitFor('the search to leave only the new note', async () => (await page.getByRole('article').count()) === 1);
    await card.hover();
    await card.getByRole('button', { name: 'Excluir' }).click();
    await page.getByText('Nenhum resultado encontrado.').waitFor();
    await card.waitFor({ state: 'detached' });
  }, { viewport });

  scenario(`a new account creates its first track and lands on the study page at ${width} pixels`, async (s) => {
    await s.open();
    await s.waitSignInPage();
    const page = s.page;
    await page.getByRole('tab', { name: 'Criar conta' }).click();
    await page.getByLabel('Nome').fill('Bia Nova');
    await page.getByLabel('Email').fill(`bia-${width}@example.com`);
    await page.getByLabel('Senha', { exact: true }).fill('segredo-123');
    await page.getByRole('button', { name: 'Criar conta', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Você foi escolhido comvocê.' });
    await dialog.waitFor();
    await dialog.getByRole('button', { name: 'React' }).click();
    await shoot(s, `onboarding-${width}`);
    await dialog.getByRole('button', { name: 'Criar minha trilha' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.waitForFunction(() => document.title === 'Estudo: Quillmark');
    const created = await posted(s, /^\/api\/v1\/study\/tracks\/[^/]+$/);
    assert.deepEqual(created.map((r) => r.body), [{ title: 'React', topic: 'React' }]);
    await s.page.reload();
    await s.waitSignedIn();
    assert.equal(await page.getByRole('dialog', { name: 'Você foi escolhido comvocê.' }).count(), 0);
  }, { viewport });
}
