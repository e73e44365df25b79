// The tutor kit in Chromium against the stand-in service as the demo account: a passage selected
// on the kit's sheet (web/src/test/tutorFixture) opens the tutor panel, a mind-map question runs to
// its result, and the track's materials play a GIF and an audio answer. Screenshots at 1280 and 390
// pixels wide under test-output/screenshots/.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startFakeService, DEMO_USER } from '../support/fake-service.mjs';
import { startStaticServer } from '../support/static-server.mjs';
import { OUTPUT_ROOT } from '../support/evidence.mjs';
import { launchChromium } from '../support/chromium.mjs';

const ROOT = resolve(fileURLToPath(import.meta.url), '../../../..');
const WEB = join(ROOT, 'web');
const FIXTURE = 'src/test/tutorFixture';
const requireWeb = createRequire(join(WEB, 'package.json'));
const WAIT_MS = 20_000;
// Media are made by espeak-ng and ImageMagick on first use, which a loaded machine makes slow.
const MEDIA_WAIT_MS = 90_000;

let outDir;
let service;
let site;
let browser;

before(async () => {
  service = await startFakeService({ demo: true });
  const { build } = await import(requireWeb.resolve('vite'));
  outDir = await mkdtemp(join(tmpdir(), 'quillmark-tutor-'));
  await build({
    root: WEB,
    configFile: join(WEB, 'vite.config.ts'),
    mode: 'production',
    logLevel: 'error',
    build: { outDir, emptyOutDir: true, rollupOptions: { input: { tutor: join(WEB, FIXTURE, 'index.html') } } },
  });
  site = await startStaticServer({ root: outDir, serviceOrigin: service.base });
  browser = await launchChromium(['--autoplay-policy=no-user-gesture-required']);
});

after(async () => {
  await browser?.close();
  await site?.close();
  await service?.stop();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

async function openSheet(width) {
  await service.reset({ demo: true });
  const login = await service.token(DEMO_USER.email);
  const context = await browser.newContext({ viewport: { width, height: 900 }, locale: 'pt-BR', acceptDownloads: true });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(`${site.origin}/${FIXTURE}/index.html?token=${encodeURIComponent(login.token)}&user=${login.user_id}`);
  await page.getByText('Suas explicações e materiais').waitFor({ timeout: WAIT_MS });
  return { context, page, problems };
}

async function shot(page, name) {
  const dir = join(OUTPUT_ROOT, 'screenshots');
  await mkdir(dir, { recursive: true });
  await page.screenshot({ path: join(dir, name), fullPage: false });
}

// Selects the passage's words as a pointer would leave them.
const selectPassage = (page) =>
  page.evaluate(() => {
    const text = document.querySelector('[data-testid="passage"] p').firstChild;
    const range = document.createRange();
    range.setStart(text, 29);
    range.setEnd(text, 80);
    const selection = document.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
  });

for (const width of [1280, 390]) {
  test(`at ${width} px the demo account asks about a passage and gets a mind map`, async () => {
    const { context, page, problems } = await openSheet(width);
    try {
      await selectPassage(page);
      await page.getByRole('button', { name: /Tirar dúvida/ }).click({ timeout: WAIT_MS });
      const dialog = page.getByRole('dialog', { name: 'Dúvida para o Assistente' });
      await dialog.waitFor();
      await dialog.getByRole('textbox').fill('Faz um mapa disso');
      await dialog.getByLabel('Formato').selectOption('mindmap');
      await dialog.getByRole('button', { name: 'Explicar' }).click();
      await dialog.getByText('Explore a explicação').waitFor({ timeout: WAIT_MS });
      await dialog.getByRole('button', { name: 'Limite' }).click();
      await dialog.getByText('Ligado a Derivada').waitFor();
      if (width < 640) {
        await dialog.getByRole('button', { name: 'Explorar mapa gráfico' }).click();
      }
      assert.ok(await dialog.locator('svg rect').count() >= 5);
      await shot(page, `tutor-panel-${width}.png`);

      const download = page.waitForEvent('download');
      await dialog.getByRole('button', { name: 'Exportar mapa' }).click();
      const file = await download;
      assert.equal(file.suggestedFilename(), 'mapa-da-aula.svg');
      assert.match(file.url(), /^blob:/);

      await dialog.getByRole('button', { name: 'Guardar para revisar' }).click();
      await dialog.getByText('Virou item de revisão: volta na véspera do esquecimento.').waitFor({ timeout: WAIT_MS });
      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });

      // The new explanation heads the track's materials; the demo's GIF answer plays.
      const materials = page.getByRole('list').last();
      await materials.getByRole('button', { name: /Faz um mapa disso/ }).waitFor({ timeout: WAIT_MS });
      await page.getByRole('button', { name: /Me mostra a tangente se movendo/ }).click();
      await page.getByRole('img', { name: 'Explicação visual da aula' }).waitFor({ timeout: MEDIA_WAIT_MS });
      await page.getByRole('button', { name: 'Reproduzir animação' }).click();
      const gif = await page.getByRole('img', { name: 'Explicação visual da aula' }).evaluate((img) => img.complete && img.naturalWidth);
      assert.equal(gif, 240);
      await page.getByRole('button', { name: /Explica em áudio a ideia de limite/ }).click();
      const audio = page.getByLabel('Aula em áudio');
      await audio.waitFor({ timeout: MEDIA_WAIT_MS });
      await page.waitForFunction(() => (document.querySelector('audio')?.duration ?? 0) > 1, null, { timeout: WAIT_MS });
      await page.getByRole('button', { name: /Explica em áudio/ }).scrollIntoViewIfNeeded();
      await shot(page, `tutor-materials-${width}.png`);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
}
