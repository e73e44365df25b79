// Narrow windows (390 pixels) beside the wide one (1280): the paper stage shows its whole page,
// the assistant's message list keeps at least half the window's height, the Today texts and the
// automations' return line are not cut, the staff console's cards fit, and the assistant's bars,
// the paper studio's steps and toolbar and the goals page fit with no sideways scrollbar and no
// placeholder cut. Screenshots of each under test-output/screenshots/narrow-*.png.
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

// Elements that scroll sideways (a scrollbar the window shows), inside `root` or the whole page.
const sidewaysScrollers = (page, root = 'body') =>
  page.evaluate((selector) => {
    const name = (el) => `${el.tagName.toLowerCase()}${el.className && typeof el.className === 'string' ? `.${el.className.trim().split(/\s+/).slice(0, 3).join('.')}` : ''}`;
    return [...document.querySelectorAll(`${selector}, ${selector} *`)]
      .filter((el) => {
        const style = getComputedStyle(el);
        return (style.overflowX === 'auto' || style.overflowX === 'scroll') && el.scrollWidth > el.clientWidth + 1;
      })
      .map((el) => `${name(el)} (${el.scrollWidth} > ${el.clientWidth})`);
  }, root);

// Fields whose placeholder is wider than the room the field gives it.
const cutPlaceholders = (page, root = 'body') =>
  page.evaluate((selector) => {
    const context = document.createElement('canvas').getContext('2d');
    return [...document.querySelectorAll(`${selector} input[placeholder], ${selector} textarea[placeholder]`)]
      .filter((field) => field.value === '' && field.offsetParent !== null)
      .filter((field) => {
        const style = getComputedStyle(field);
        context.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
        const room = field.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        return context.measureText(field.placeholder).width > room + 1;
      })
      .map((field) => field.placeholder);
  }, root);

// The elements of a locator that are not wholly inside the window's width.
const outsideWindow = async (locator) => {
  const out = [];
  for (const item of await locator.all()) {
    const [box, text, width] = await item.evaluate((el) => [el.getBoundingClientRect().toJSON(), el.textContent.trim(), window.innerWidth]);
    if (box.left < 0 || box.right > width + 0.5 || box.width === 0) out.push(text);
  }
  return out;
};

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
    // The chat (messages, quick prompts and composer) keeps half the window; the list most of it,
    // beside the quick prompts that take two rows at 390 pixels rather than scrolling sideways.
    const [chat, list] = await page.locator('[data-message-list]').evaluate((el) => [el.parentElement.getBoundingClientRect().height, el.getBoundingClientRect().height]);
    assert.ok(chat >= height / 2 && list >= chat * 0.6, `the chat is ${Math.round(chat)} pixels high, its messages ${Math.round(list)}`);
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

for (const [width, height] of [[390, 844], [1280, 860]]) {
  const viewport = { width, height };

  scenario(`at ${width} pixels the assistant's top bar and chip rows fit with the level, energy and streak in sight`, async (s) => {
    await s.service.reset({ demo: true });
    await s.startSignedInAs();
    const page = s.page;
    await s.open('#/architect');
    const assistant = page.getByRole('region', { name: 'Assistente' });
    await assistant.getByText(/^Lv \d+$/).waitFor();
    await assistant.getByText(/^🔥 \d+d$/).waitFor();
    await page.getByRole('button', { name: 'Status', exact: true }).click();
    await page.locator('[data-message-list] > *').nth(1).waitFor();
    // The quick prompts come back as a chip row under the messages once the run is done.
    await page.getByRole('button', { name: 'Enviar' }).waitFor();
    await page.locator('button.n-chip', { hasText: 'Status' }).waitFor();
    await shoot(s, `assistant-bars-${width}`);
    assert.deepEqual(await sidewaysScrollers(page, "[aria-label='Assistente']"), [], 'the assistant scrolls sideways');
    assert.ok((await overflow(page)) <= 0, 'the page scrolls sideways');
    assert.deepEqual(await outsideWindow(assistant.getByText(/^(Lv \d+|⚡ \d+(\/\d+)?|🔥 \d+d)$/)), [], 'chips out of the window');
    assert.deepEqual(await outsideWindow(assistant.locator('button.n-chip')), [], 'quick prompts out of the window');
    assert.deepEqual(await cutPlaceholders(page, "[aria-label='Assistente']"), [], 'the composer cuts its placeholder');
  }, { viewport });

  scenario(`at ${width} pixels the paper studio's steps and page toolbar fit`, async (s) => {
    await s.service.reset({ demo: true });
    await s.startSignedInAs();
    const page = s.page;
    await s.open('#/papers');
    await page.getByRole('button', { name: /Estudar|Abrir estúdio|Aula/ }).first().click();
    const studio = page.getByTestId('paper-session-overlay');
    await studio.waitFor();
    await page.getByTestId('pdf-page').locator('img').waitFor();
    const tabs = studio.getByRole('tab');
    await shoot(s, `paper-studio-${width}`);
    assert.equal(await tabs.count(), 4);
    assert.deepEqual(await outsideWindow(tabs), [], 'step tabs out of the window');
    assert.deepEqual(await cutTexts(page), [], 'texts cut in the studio');
    assert.deepEqual(await sidewaysScrollers(page, "[data-testid='paper-session-overlay']"), [], 'the studio scrolls sideways');
    assert.deepEqual(await outsideWindow(studio.getByRole('toolbar').getByRole('button')), [], 'toolbar buttons out of the window');
  }, { viewport });

  scenario(`at ${width} pixels the goals page fits and shows its whole placeholder`, async (s) => {
    await s.service.reset({ demo: true });
    await s.startSignedInAs();
    const page = s.page;
    await s.open('#/wishes');
    await page.getByRole('textbox', { name: 'Desejo' }).waitFor();
    await page.waitForLoadState('networkidle');
    await shoot(s, `wishes-${width}`, true);
    assert.deepEqual(await cutPlaceholders(page), [], 'placeholders cut');
    assert.deepEqual(await sidewaysScrollers(page), [], 'the goals page scrolls sideways');
    assert.ok((await overflow(page)) <= 0, 'the page scrolls sideways');
    assert.deepEqual(await cutTexts(page), [], 'texts cut on the goals page');
  }, { viewport });
}
