// The main roads with the keyboard alone, in Chromium as the demo account: a lesson opened from
// "Começar lição" and one question answered, a card opened with Enter, retitled and closed with
// Escape, and a card taken from "To Do" to "Done" with → →. No layer lets Tab reach the page
// behind it, and the focus comes back to what opened a layer.
import assert from 'node:assert/strict';
import { scenario, waitFor } from './harness.mjs';

/** What has the keyboard focus: its role, accessible name and whether it sits inside `layer`. */
const focused = (page, layer) =>
  page.evaluate((selector) => {
    const el = document.activeElement;
    return {
      tag: el?.tagName ?? '',
      role: el?.getAttribute('role') ?? '',
      name: (el?.getAttribute('aria-label') || el?.textContent || '').trim().replace(/\s+/g, ' '),
      inside: selector ? Boolean(el?.closest(selector)) : true,
      outline: el ? getComputedStyle(el).outlineStyle : '',
    };
  }, layer ?? null);

/**
 * What has the focus once it settled: a Tab into a widget's frame (a frame of its own process)
 * leaves the page's focus on BODY for a moment before the frame reports it has the focus.
 */
async function settledFocus(page, layer) {
  let at = await focused(page, layer);
  for (let i = 0; i < 20 && at.tag === 'BODY'; i += 1) {
    await page.waitForTimeout(50);
    at = await focused(page, layer);
  }
  return at;
}

/** Presses Tab until `matches` holds for the focused element; inside `layer`, every stop must be in it. */
async function tabTo(page, matches, { layer, max = 150, shift = false } = {}) {
  for (let i = 0; i < max; i += 1) {
    await page.keyboard.press(shift ? 'Shift+Tab' : 'Tab');
    const at = await settledFocus(page, layer);
    assert.ok(at.inside, `Tab left the layer for ${at.tag} "${at.name}"`);
    if (matches(at)) return at;
  }
  throw new Error('Tab never reached the control');
}

async function waitFocus(page, what, matches, layer) {
  await waitFor(what, async () => matches(await focused(page, layer)));
}

scenario('a lesson opens from "Começar lição" and one question is answered with the keyboard', async (s) => {
  await s.service.reset({ demo: true });
  await s.startSignedInAs();
  await s.open('#/study');
  const page = s.page;
  await page.getByRole('button', { name: /Começar lição/ }).waitFor();
  const LAYER = '[role="dialog"][aria-label="Lição: Cálculo I"]';

  await tabTo(page, (at) => /Começar lição/.test(at.name));
  await page.keyboard.press('Enter');
  const overlay = page.getByRole('dialog', { name: 'Lição: Cálculo I' });
  await overlay.getByRole('heading', { level: 1 }).waitFor();
  await waitFocus(page, 'the focus to move into the lesson', (at) => at.inside, LAYER);

  // Two rounds of the overlay's stops never reach the study page behind it.
  const stops = await page.evaluate((selector) => document.querySelector(selector).querySelectorAll('button:not(:disabled), a[href], input, textarea, select, iframe, [tabindex="0"]').length, LAYER);
  for (let i = 0; i < stops * 2 + 2; i += 1) {
    await page.keyboard.press('Tab');
    const at = await settledFocus(page, LAYER);
    assert.ok(at.inside, `Tab left the lesson for ${at.tag} "${at.name}"`);
  }

  await tabTo(page, (at) => at.name === 'Ir para as 4 questões', { layer: LAYER });
  await page.keyboard.press('Enter');
  await overlay.getByText('QUESTÃO 1 DE 4').waitFor();
  await tabTo(page, (at) => at.role === 'radio', { layer: LAYER });
  await page.keyboard.press('Space');
  await overlay.locator('[role="radio"][aria-checked="true"]').waitFor();
  assert.equal(await overlay.locator('[role="radio"][aria-checked="true"]').count(), 1);

  await page.keyboard.press('Escape');
  await overlay.waitFor({ state: 'detached' });
  await waitFocus(page, 'the focus back on "Começar lição"', (at) => /Começar lição/.test(at.name));
});

scenario('a card opens with Enter, is retitled, closes with Escape and moves to "Done" with → →', async (s) => {
  await s.service.reset({ demo: true });
  await s.startSignedInAs();
  await s.open('#/board');
  const page = s.page;
  const todo = page.getByRole('region', { name: 'Coluna To Do' });
  await todo.getByRole('article').first().waitFor();
  const title = (await todo.getByRole('article').first().getAttribute('aria-label')).trim();
  const EDITOR = '[role="dialog"][aria-modal="true"]';

  // Open with Enter; the focus moves in and Tab stays inside the editor.
  await tabTo(page, (at) => at.tag === 'ARTICLE' && at.name === title);
  assert.equal((await focused(page)).outline, 'solid', 'a focused tile shows the focus ring');
  await page.keyboard.press('Enter');
  await page.getByRole('dialog', { name: title }).waitFor();
  await waitFocus(page, 'the focus to move into the editor', (at) => at.inside, EDITOR);
  await tabTo(page, (at) => at.name === 'Título', { layer: EDITOR });
  await page.keyboard.press('ControlOrMeta+a');
  await page.keyboard.type(`${title} revisto`);
  await tabTo(page, (at) => at.name === 'Salvar', { layer: EDITOR });
  await page.keyboard.press('Enter');
  const retitled = `${title} revisto`;
  await page.getByRole('dialog').waitFor({ state: 'detached' });
  await todo.getByRole('article', { name: retitled, exact: true }).waitFor();
  const sent = (await s.serviceRequests()).filter((r) => r.method === 'PATCH' && /\/board\/cards\//.test(r.path));
  assert.deepEqual(sent.map((r) => r.body.title), [retitled]);
  await waitFocus(page, 'the focus back on the saved card', (at) => at.tag === 'ARTICLE' && at.name === retitled);

  // Opened again and closed with Escape: the focus is back on the card.
  await page.keyboard.press('Enter');
  await page.getByRole('dialog', { name: retitled }).waitFor();
  await page.keyboard.press('Escape');
  await page.getByRole('dialog').waitFor({ state: 'detached' });
  await waitFocus(page, 'the focus back on the card', (at) => at.tag === 'ARTICLE' && at.name === retitled);

  // → → on its handle: "To Do" to "Doing" to "Done", the focus following the card.
  await page.keyboard.press('Tab');
  assert.equal((await focused(page)).name, `Mover ${retitled}`);
  for (const column of ['Doing', 'Done']) {
    await page.keyboard.press('ArrowRight');
    const handle = page.getByRole('region', { name: `Coluna ${column}` }).getByRole('button', { name: `Mover ${retitled}`, exact: true });
    await handle.waitFor();
    await waitFocus(page, `the focus on the card's handle in ${column}`, (at) => at.name === `Mover ${retitled}` && at.tag === 'BUTTON');
    await waitFor(`the move to ${column} to land`, async () => (await handle.isEnabled()) && (await handle.evaluate((el) => el === document.activeElement)));
  }
  const moves = (await s.serviceRequests()).filter((r) => r.method === 'POST' && /\/board\/cards\/[^/]+\/move$/.test(r.path));
  assert.deepEqual(moves.map((r) => [r.body.list, r.body.source]), [['Doing', 'keyboard'], ['Done', 'keyboard']]);
});
