// The reply renderer in Chromium under the host's content security policy: a page of two replies
// (web/src/test/replyFixture), one with every shape of the line format and one of hostile input,
// built here and served as the host serves its pages. Screenshots at 1280 and 390 pixels wide.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startStaticServer } from '../support/static-server.mjs';
import { OUTPUT_ROOT } from '../support/evidence.mjs';
import { launchChromium } from '../support/chromium.mjs';

const ROOT = resolve(fileURLToPath(import.meta.url), '../../../..');
const WEB = join(ROOT, 'web');
const requireWeb = createRequire(join(WEB, 'package.json'));
const SHOTS = join(OUTPUT_ROOT, 'browser-replies');
// Nothing on the page calls a service; the policy still names one, as the host's does.
const SERVICE = 'http://127.0.0.1:9';

let outDir;
let site;
let browser;

before(async () => {
  const { build } = await import(requireWeb.resolve('vite'));
  const { default: tailwindcss } = await import(requireWeb.resolve('@tailwindcss/vite'));
  outDir = await mkdtemp(join(tmpdir(), 'quillmark-replies-'));
  await build({
    configFile: false,
    logLevel: 'error',
    root: join(WEB, 'src/test/replyFixture'),
    plugins: [tailwindcss()],
    esbuild: { jsx: 'automatic' },
    define: { __QUILLMARK_API_BASE__: JSON.stringify(SERVICE) },
    build: { outDir, emptyOutDir: true, target: 'es2022', assetsInlineLimit: 0 },
  });
  site = await startStaticServer({ root: outDir, serviceOrigin: SERVICE });
  await mkdir(SHOTS, { recursive: true });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await site?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

async function openReplies(width) {
  const context = await browser.newContext({ viewport: { width, height: 900 }, locale: 'pt-BR' });
  await context.addInitScript(() => {
    window.__violations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.__violations.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  context.setDefaultTimeout(15_000);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('dialog', (d) => {
    errors.push(`dialog: ${d.message()}`);
    void d.dismiss();
  });
  const response = await page.goto(site.origin);
  assert.match(response.headers()['content-security-policy'], /script-src 'self' 'nonce-/);
  await page.getByRole('region', { name: 'Quiz' }).waitFor({ timeout: 15_000 });
  await page.evaluate(() => document.fonts.ready);
  return { context, page, errors };
}

test('a reply with every shape renders, answers its quiz and lets no markup through', async () => {
  const { context, page, errors } = await openReplies(1280);
  try {
    const first = page.getByRole('article', { name: 'Resposta 1' });
    await first.getByRole('meter', { name: 'Vida' }).waitFor();
    const list = first.getByRole('region', { name: 'Atrasadas' });
    assert.equal(await list.getByText('2 tarefas').count(), 1);
    assert.equal(await list.getByText('venceu 05/01 09:30 · há 2 dias').count(), 1);
    const fill = await first.getByRole('meter', { name: 'Vida' }).evaluate((m) => {
      const span = m.querySelector('span');
      return { share: span.getBoundingClientRect().width / m.getBoundingClientRect().width, colour: getComputedStyle(span).backgroundColor };
    });
    assert.ok(Math.abs(fill.share - 0.6) < 0.02, `the bar is filled to ${fill.share}`);
    assert.notEqual(fill.colour, 'rgba(0, 0, 0, 0)');

    await page.screenshot({ path: join(SHOTS, 'replies-1280.png'), fullPage: true });

    const quiz = first.getByRole('region', { name: 'Quiz' });
    for (const option of ['REM', '50', 'lembrar por mais tempo']) await quiz.getByRole('button', { name: option, exact: true }).click();
    assert.equal(await quiz.getByText('3/3 · 2 corretas').count(), 1);
    assert.equal(await quiz.getByRole('button', { name: '25', exact: true }).isDisabled(), true);

    const card = first.getByRole('region', { name: 'Flashcards' }).getByRole('button').nth(1);
    assert.match(await card.textContent(), /pergunta\s*Ano da Lei Áurea/);
    await card.click();
    assert.match(await card.textContent(), /resposta\s*1888/);

    const hostile = page.getByRole('article', { name: 'Resposta 2' });
    assert.equal(await page.locator('#root img, #root script, #root iframe').count(), 0);
    const hrefs = await page.locator('#root a').evaluateAll((links) => links.map((a) => a.getAttribute('href')));
    assert.deepEqual(hrefs, ['https://quillmark.app/ajuda/primeiros-passos?ref=chat', 'https://exemplo.com/']);
    await hostile.getByText('<img src=x onerror="document.title=\'invadido\'">').waitFor();
    await hostile.getByText('{"questions": [quebrado').waitFor();
    await hostile.getByRole('link').hover();

    await first.getByRole('button', { name: 'Abrir Tarefas' }).click();
    assert.equal(await page.evaluate(() => location.hash), '#/board');
    assert.equal(await page.title(), 'Respostas');
    assert.deepEqual(await page.evaluate(() => window.__violations), []);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('on a narrow window the replies fit the width', async () => {
  const { context, page, errors } = await openReplies(390);
  try {
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `the page is ${overflow}px wider than the window`);
    await page.screenshot({ path: join(SHOTS, 'replies-390.png'), fullPage: true });
    assert.deepEqual(await page.evaluate(() => window.__violations), []);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
