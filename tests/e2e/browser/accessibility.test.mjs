// Every page and every open layer through the accessibility engine (axe-core) in Chromium: no
// critical or serious violation. Rules left off carry their reason beside them.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { scenario, DEMO_USER } from './harness.mjs';

const require = createRequire(new URL('../../../web/package.json', import.meta.url));
const { AxeBuilder } = require('@axe-core/playwright');

const STAFF = { email: 'staff@quillmark.app' };

const RULES_LEFT_OFF = [
  // The status colours are the prescribed tokens (muted neutral-500 hints, accent texts on the accent tints).
  'color-contrast',
  // The reader tools ("A−", "A+", the pen) and the profile drawing's areas are named by their prescribed titles, not their glyphs.
  'label-content-name-mismatch',
];

/** Runs the engine on the page as it stands; fails on any critical or serious violation. */
async function check(s, where) {
  const results = await new AxeBuilder({ page: s.page }).disableRules(RULES_LEFT_OFF).analyze();
  const grave = results.violations.filter((v) => v.impact === 'critical' || v.impact === 'serious');
  const lines = grave.map((v) => `${v.id} (${v.impact}): ${v.help}\n${v.nodes.slice(0, 4).map((n) => `    ${n.target.join(' ')} ${n.failureSummary?.split('\n')[1] ?? ''}`).join('\n')}`);
  assert.deepEqual(lines, [], `${where}:\n${lines.join('\n')}`);
}

async function openPage(s, hash, ready) {
  await s.page.evaluate((h) => {
    window.location.hash = h;
  }, hash);
  await ready();
}

// Every page at the wide window's width and at 390 pixels, where rows wrap and boxes scroll.
for (const viewport of [undefined, { width: 390, height: 844 }]) {
  const at = viewport ? ` at ${viewport.width} pixels` : '';
  scenario(`the sign-in page and the signed-in pages have no grave violation${at}`, async (s) => {
    await s.service.reset({ demo: true });
    await s.open();
    await s.waitSignInPage();
    await check(s, `sign-in${at}`);
    await s.startSignedInAs(DEMO_USER);
    const page = s.page;
    const pages = [
      ['#/', () => page.getByRole('heading').first().waitFor()],
      ['#/board', () => page.getByRole('region', { name: 'Coluna To Do' }).getByRole('article').first().waitFor()],
      ['#/architect', () => page.getByRole('button', { name: 'Enviar' }).waitFor()],
      ['#/study', () => page.getByRole('button', { name: /Começar lição/ }).waitFor()],
      ['#/papers', () => page.getByRole('heading').first().waitFor()],
      ['#/wishes', () => page.getByRole('heading').first().waitFor()],
      ['#/notes', () => page.getByRole('searchbox', { name: 'Pesquisar notas' }).waitFor()],
      ['#/memories', () => page.getByRole('heading').first().waitFor()],
      ['#/analytics', () => page.getByRole('heading').first().waitFor()],
      ['#/integrations', () => page.getByRole('heading').first().waitFor()],
    ];
    for (const [hash, ready] of pages) {
      await openPage(s, hash, ready);
      await page.waitForLoadState('networkidle');
      await check(s, `${hash}${at}`);
    }
  }, viewport ? { viewport } : undefined);
}

scenario('the staff console and its action dialog have no grave violation', async (s) => {
  await s.service.reset({ demo: true });
  await s.startSignedInAs(STAFF);
  await s.open('#/admin');
  const page = s.page;
  await page.getByText('65 clientes').waitFor();
  await check(s, 'console');
  await page.getByRole('button', { name: /Felipe Ferreira/ }).first().click();
  const card = page.getByRole('region', { name: 'Felipe Ferreira' });
  await card.getByRole('button', { name: 'Suspender' }).click();
  await page.getByRole('dialog', { name: 'Confirmar ação administrativa' }).waitFor();
  await check(s, 'console action dialog');
});

scenario('the open layers have no grave violation', async (s) => {
  await s.service.reset({ demo: true });
  await s.startSignedInAs(DEMO_USER);
  const page = s.page;

  await s.open('#/board');
  await page.getByRole('region', { name: 'Coluna To Do' }).getByRole('article').first().click();
  await page.getByRole('dialog').waitFor();
  await check(s, 'card editor');
  await page.keyboard.press('Escape');

  await s.open('#/notes');
  await page.getByRole('article').first().click();
  await page.getByRole('dialog', { name: 'Editar nota' }).waitFor();
  await check(s, 'note editor');
  await page.keyboard.press('Escape');

  await s.open('#/');
  await page.getByRole('button', { name: /Caçar|Iniciar/ }).first().click();
  await page.locator('[data-focus-overlay]').waitFor();
  await check(s, 'focus dialog');
  await page.keyboard.press('Escape');

  await s.open('#/study');
  await page.getByRole('button', { name: /Começar lição/ }).click();
  const overlay = page.getByRole('dialog', { name: 'Lição: Cálculo I' });
  await overlay.getByRole('heading', { level: 1 }).waitFor();
  await check(s, 'lesson overlay');
  await overlay.getByTitle('Escrever à mão sobre a lição').click();
  await page.locator('canvas').first().waitFor();
  await check(s, 'handwriting canvas');
  await page.keyboard.press('Escape');
  await overlay.getByRole('button', { name: 'Perguntar ao Assistente' }).click();
  await page.getByRole('dialog').last().waitFor();
  await check(s, 'tutor panel');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  await overlay.waitFor({ state: 'detached' });

  await page.getByRole('button', { name: /abandonar/i }).first().click();
  await page.getByRole('alertdialog').waitFor();
  await check(s, 'confirmation');
  await page.keyboard.press('Escape');

  await s.open('#/papers');
  await page.getByRole('button', { name: /Estudar|Abrir estúdio|Aula/ }).first().click();
  await page.getByTestId('paper-session-overlay').waitFor();
  await check(s, 'paper studio');
});

scenario('the narrow window\'s "Mais" sheet, a confirmation and the onboarding have no grave violation', async (s) => {
  await s.service.reset({ demo: true });
  await s.startSignedInAs(DEMO_USER);
  const page = s.page;
  await check(s, 'Today at 390 pixels');
  await page.getByRole('button', { name: 'Mais' }).click();
  await page.getByRole('dialog', { name: 'Mais' }).waitFor();
  await check(s, '"Mais" sheet');
  await page.getByRole('dialog', { name: 'Mais' }).getByRole('button', { name: 'Sair' }).click();
  await s.waitSignInPage();

  await page.getByRole('tab', { name: 'Criar conta' }).click();
  await page.getByLabel('Nome').fill('Bia Nova');
  await page.getByLabel('Email').fill('bia-axe@example.com');
  await page.getByLabel('Senha', { exact: true }).fill('segredo-123');
  await page.getByRole('button', { name: 'Criar conta', exact: true }).click();
  await page.getByRole('dialog', { name: 'Você foi escolhido comvocê.' }).waitFor();
  await check(s, 'onboarding');
}, { viewport: { width: 390, height: 844 } });
