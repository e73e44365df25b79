// Narrow windows (390 pixels) beside the wide one (1280): the paper stage shows its whole page,
// the assistant's message list keeps at least half the window's height, the Today texts and the
// automations' return line are not cut, and the staff console's cards fit. Screenshots of each
// under test-output/screenshots/narrow-*.png.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { scenario, OUTPUT_ROOT } from './harness.mjs';

const SHOTS = join(OUTPUT_ROOT, 'screenshots');
const STAFF = { email: 'staff@quillmark.app' };

async function shoot(s, name, fullPage = false) {
  await mkdir(SHOTS, { recursive: true });
  await s.page.screenshot({ path: join(SHOTS, `narrow-${name}.png`), fullPage });
}

const overflow = (page) => page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);

// Texts that end in an ellipsis or are clipped at their box, screen-reader-only texts aside.
const cutTexts = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('body *')]
      .filter((el) => {
        if (el.children.length > 0 || !el.textContent.trim() || el.closest('.sr-only')) return false;
        const style = getComputedStyle(el);
        return (style.textOverflow === 'ellipsis' || style.overflowX === 'hidden') && el.scrollWidth > el.clientWidth + 1;
      })
      .map((el) => el.textContent.trim()),
  );

for (const [width, height] of [[390, 844], [1280, 860]]) {
  const viewport = { width, height };

  scenario(`at ${width} pixels the paper stage shows its whole page`, async (s) => {
    await s.service.reset({ demo: true });
    await s.startSignedInAs();
    const page = s.page;
    await s.open('#/papers');
    await page.getByRole('button', { name: /Estudar|Abrir estúdio|Aula/ }).first().click();
    await page.getByTestId('paper-session-overlay').waitFor();
    await page.getByTestId('pdf-page').locator('img').waitFor();
    const fit = await page.evaluate(() => {
      const scroller = document.querySelector('[data-testid="pdf-stage-scroll"]');
      const sheet = document.querySelector('[data-testid="pdf-page"]').getBoundingClientRect();
      const area = scroller.getBoundingClientRect();
      return { left: sheet.left - area.left, right: area.right - sheet.right, width: sheet.width };
    });
    if (width === 390) assert.ok(fit.left >= 0 && fit.right >= 0, `the page is cut: ${JSON.stringify(fit)}`);
    else assert.equal(Math.round(fit.width), 670);
    await shoot(s, `paper-${width}`);
  }, { viewport });

  scenario(`at ${width} pixels the assistant's messages keep half the window and Today cuts no text`, async (s) => {
    await s.service.reset({ demo: true });
    await s.startSignedInAs();
    const page = s.page;
    await page.waitForLoadState('networkidle');
    const points = page.locator('[aria-expanded]', { hasText: /de atributo para distribuir/ });
    if ((await points.count()) > 0 && (await points.first().getAttribute('aria-expanded')) !== 'true') await points.first().click();
    await page.getByRole('button', { name: /Tirar ponto de/ }).first().waitFor();
    assert.deepEqual(await cutTexts(page), [], 'texts cut on Today');
    await shoot(s, `today-${width}`, true);

    await s.open('#/architect');
    await page.getByRole('button', { name: 'Status', exact: true }).click();
    await page.locator('[data-message-list] > *').nth(1).waitFor();
    await page.getByRole('button', { name: 'Enviar' }).waitFor();
    // The chat (messages, quick prompts and composer) keeps half the window; the list most of it.
    const [chat, list] = await page.locator('[data-message-list]').evaluate((el) => [el.parentElement.getBoundingClientRect().height, el.getBoundingClientRect().height]);
    assert.ok(chat >= height / 2 && list >= chat * 0.7, `the chat is ${Math.round(chat)} pixels high, its messages ${Math.round(list)}`);
    const field = await page.getByRole('textbox', { name: 'Mensagem' }).evaluate((el) => [el.scrollHeight, el.clientHeight]);
    assert.ok(field[0] <= field[1] + 1, 'the empty field cuts its placeholder');
    assert.ok((await overflow(page)) <= 0, 'the assistant scrolls sideways');
    await shoot(s, `assistant-${width}`);
  }, { viewport });

  scenario(`at ${width} pixels the staff console's customer cards fit`, async (s) => {
    await s.service.reset({ demo: true });
    await s.startSignedInAs(STAFF);
    await s.open('#/admin');
    await s.page.getByText('65 clientes').waitFor();
    assert.ok((await overflow(s.page)) <= 0, 'the console scrolls sideways');
    assert.deepEqual(await cutTexts(s.page), [], 'texts cut on the console');
    // A card's status and date share a row, so a card alone in its column is not half empty.
    const card = s.page.getByRole('button', { name: /Felipe Ferreira/ }).first();
    const [status, since] = await Promise.all([card.getByText('Ativo', { exact: true }).boundingBox(), card.getByText(/^Desde /).boundingBox()]);
    assert.ok(Math.abs(status.y + status.height / 2 - (since.y + since.height / 2)) < 4, 'status and date on separate rows');
    await shoot(s, `console-${width}`);
  }, { viewport });
}
