// The profile map of #/memories as the demo account: an area chosen by keyboard, a record
// corrected, the view consolidated to new interpretations and a memory forgotten; on a narrow
// window the areas are a grid. Screenshots under test-output/screenshots/profile-*.png.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { scenario, DEMO_USER, OUTPUT_ROOT, waitFor } from './harness.mjs';

const SHOTS = join(OUTPUT_ROOT, 'screenshots');
const DRAWING = 'Mapa interativo das suas preferências, objetivos, estudos e interesses';

async function shoot(s, name, fullPage = true) {
  await mkdir(SHOTS, { recursive: true });
  await s.page.evaluate(() => document.fonts.ready);
  await s.page.screenshot({ path: join(SHOTS, `${name}.png`), fullPage });
}

const requestsOf = async (s, method, pattern) => (await s.serviceRequests()).filter((r) => r.method === method && pattern.test(r.path));

async function openProfile(s) {
  await s.service.reset({ demo: true });
  await s.startSignedInAs(DEMO_USER);
  await s.open('#/memories');
  await s.page.getByRole('heading', { name: 'Demo, este é o seu mapa.' }).waitFor();
}

scenario('the demo account explores, corrects, consolidates and forgets on its map', async (s) => {
  const page = s.page;
  await openProfile(s);
  const drawing = page.getByRole('group', { name: DRAWING });
  await drawing.waitFor();
  assert.equal(await drawing.getByRole('button', { name: 'Seu jeito de aprender' }).getAttribute('aria-pressed'), 'true');
  await page.getByText('Seus registros mudaram. Consolide a visão para atualizar as interpretações.').waitFor();
  await shoot(s, 'profile-map-1280');

  const interests = drawing.getByRole('button', { name: 'Seus interesses' });
  await interests.focus();
  await page.keyboard.press('Enter');
  await waitFor('the interests chosen', async () => (await interests.getAttribute('aria-pressed')) === 'true');
  const explorer = page.getByRole('region', { name: 'Explore seus registros' });
  await explorer.getByRole('heading', { name: 'Seus interesses' }).waitFor();

  await explorer.getByRole('button', { name: /Tem um gato chamado Fubá/ }).click();
  const origin = page.getByRole('region', { name: 'De onde veio' });
  await origin.getByRole('heading', { name: 'Memória de conversa' }).waitFor();
  await origin.getByRole('button', { name: 'Corrigir' }).click();
  const review = page.getByRole('dialog', { name: 'Revisar registro' });
  await review.getByRole('textbox', { name: 'Sua preferência ou correção' }).fill('Tem uma gata chamada Fubá, que dorme no teclado. ');
  await shoot(s, 'profile-review-1280', false);
  await review.getByRole('button', { name: 'Confirmar registro' }).click();
  await review.waitFor({ state: 'detached' });
  await origin.getByText('Tem uma gata chamada Fubá, que dorme no teclado.').waitFor();
  assert.deepEqual((await requestsOf(s, 'PATCH', /\/memories\/mem-003$/)).map((r) => r.body), [
    { data: 'Tem uma gata chamada Fubá, que dorme no teclado. ', metadata: { user_confirmed: true } },
  ]);

  await page.getByRole('button', { name: 'Consolidar visão' }).click();
  await page.getByRole('article', { name: 'Você rende mais com um ritmo que é seu' }).waitFor();
  await page.getByRole('button', { name: 'Consolidar visão' }).waitFor();
  assert.equal(await page.getByText('Seus registros mudaram.', { exact: false }).count(), 0);
  const [consolidation] = await requestsOf(s, 'POST', /\/profile\/consolidate$/);
  assert.match(consolidation.body.idempotency_key, /^[0-9a-f-]{36}$/);
  assert.ok((await requestsOf(s, 'GET', /\/teaching\/jobs\/pj-/)).length >= 2);
  assert.deepEqual(Object.keys(await s.webStorage()).filter((k) => k.startsWith('qm:profile-job:')), []);
  await shoot(s, 'profile-consolidated-1280');

  await origin.getByRole('button', { name: 'Esquecer' }).click();
  const confirm = page.getByRole('alertdialog');
  await confirm.getByText('Esta memória deixará de ser usada no seu mapa e nas próximas respostas.').waitFor();
  await confirm.getByRole('button', { name: 'Esquecer' }).click();
  await waitFor('the memory deleted', async () => (await requestsOf(s, 'DELETE', /\/memories\/mem-003$/)).length === 1);
  await origin.getByText('Você participa desta visão.').waitFor();
  assert.equal(await explorer.getByText('Tem uma gata chamada Fubá', { exact: false }).count(), 0);

  await page.getByRole('button', { name: 'Trajetória' }).click();
  await page.getByRole('heading', { name: 'Como seu mapa evoluiu' }).waitFor();
  await page.getByRole('list', { name: 'Sua trajetória' }).waitFor();
  await shoot(s, 'profile-journey-1280');
  assert.deepEqual(s.host.violations, []);
});

scenario(
  'on a narrow window the areas are a grid and the map fits the width',
  async (s) => {
    const page = s.page;
    await openProfile(s);
    const grid = page.getByRole('group', { name: 'Áreas do mapa' });
    await grid.getByRole('button', { name: /Para onde você vai/ }).click();
    await page.getByRole('region', { name: 'Explore seus registros' }).getByRole('heading', { name: 'Para onde você vai' }).waitFor();
    assert.equal(await page.getByRole('group', { name: DRAWING }).isVisible(), false);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `the map is ${overflow} pixels wider than the window`);
    await shoot(s, 'profile-map-390');
    await page.getByRole('button', { name: 'Trajetória' }).click();
    await page.getByRole('list', { name: 'Sua trajetória' }).waitFor();
    await shoot(s, 'profile-journey-390');
  },
  { viewport: { width: 390, height: 844 } },
);
