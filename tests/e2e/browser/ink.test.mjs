// The handwriting overlay in Chromium under the host's content security policy: drawing with the
// mouse and with a pen's pressure, erasing and undoing, the scientific calculator, and the page
// saved as a PNG source of a track in the stand-in. The page is a lesson sheet of its own
// (web/src/test/inkFixture) built here with the project's build settings.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startStaticServer } from '../support/static-server.mjs';
import { OUTPUT_ROOT } from '../support/evidence.mjs';
import { createFakeService } from '../../../testing/fake-service/server.mjs';
import { launchChromium } from '../support/chromium.mjs';

const ROOT = resolve(fileURLToPath(import.meta.url), '../../../..');
const WEB = join(ROOT, 'web');
const FIXTURE = 'src/test/inkFixture';
const requireWeb = createRequire(join(WEB, 'package.json'));
const WAIT_MS = 20_000;
const TRACK = 'trk-calculo';

let outDir;
let service;
let serviceOrigin;
let token;
let site;
let browser;

before(async () => {
  const { build } = await import(requireWeb.resolve('vite'));
  outDir = await mkdtemp(join(tmpdir(), 'quillmark-ink-'));
  await build({
    root: WEB,
    configFile: join(WEB, 'vite.config.ts'),
    mode: 'production',
    logLevel: 'error',
    build: { outDir, emptyOutDir: true, rollupOptions: { input: { ink: join(WEB, FIXTURE, 'index.html') } } },
  });
  service = await createFakeService({ demo: true });
  serviceOrigin = `http://127.0.0.1:${await service.listen(0)}`;
  site = await startStaticServer({ root: outDir, serviceOrigin });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await site?.close();
  await service?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

async function openOverlay(width, options = {}) {
  const login = await (await fetch(`${serviceOrigin}/__control/token`, { method: 'POST', body: JSON.stringify({ email: 'demo@quillmark.app' }) })).json();
  token = login.token;
  const context = await browser.newContext({ viewport: { width, height: 900 }, locale: 'pt-BR', deviceScaleFactor: 2, ...options });
  context.setDefaultTimeout(WAIT_MS);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const query = new URLSearchParams({ service: serviceOrigin, token, track: TRACK });
  await page.goto(`${site.origin}/${FIXTURE}/?${query}`);
  await page.getByRole('button', { name: 'Anotar à mão' }).click();
  await page.getByRole('toolbar', { name: 'Ferramentas de escrita' }).waitFor();
  await page.evaluate(() => document.fonts.ready);
  return { context, page, errors };
}

// The ink's alpha at a point of the canvas (CSS pixels).
const alphaAt = (page, x, y) =>
  page.evaluate(([px, py]) => {
    const canvas = document.querySelector('[data-testid="ink-canvas"]');
    const r = devicePixelRatio;
    return canvas.getContext('2d').getImageData(Math.floor(px * r), Math.floor(py * r), 1, 1).data[3];
  }, [x, y]);

// How many CSS pixels of ink a vertical line through x crosses between two heights.
const inkHeightAt = (page, x, top, bottom) =>
  page.evaluate(([px, y0, y1]) => {
    const canvas = document.querySelector('[data-testid="ink-canvas"]');
    const r = devicePixelRatio;
    const data = canvas.getContext('2d').getImageData(Math.floor(px * r), Math.floor(y0 * r), 1, Math.floor((y1 - y0) * r)).data;
    let inked = 0;
    for (let i = 3; i < data.length; i += 4) if (data[i] > 0) inked += 1;
    return inked / r;
  }, [x, top, bottom]);

async function mouseLine(page, from, to) {
  await page.mouse.move(...from);
  await page.mouse.down();
  for (let i = 1; i <= 12; i += 1) await page.mouse.move(from[0] + ((to[0] - from[0]) * i) / 12, from[1] + ((to[1] - from[1]) * i) / 12);
  await page.mouse.up();
}

// A pen stroke from synthetic pointer events, each with the pen's pressure.
async function penLine(page, from, to, pressure) {
  await page.evaluate(([a, b, p]) => {
    const canvas = document.querySelector('[data-testid="ink-canvas"]');
    const fire = (type, x, y) =>
      canvas.dispatchEvent(new PointerEvent(type, {
        bubbles: true, cancelable: true, pointerId: 7, pointerType: 'pen', isPrimary: true,
        pressure: type === 'pointerup' ? 0 : p, buttons: type === 'pointerup' ? 0 : 1, clientX: x, clientY: y,
      }));
    fire('pointerdown', a[0], a[1]);
    for (let i = 1; i <= 16; i += 1) fire('pointermove', a[0] + ((b[0] - a[0]) * i) / 16, a[1] + ((b[1] - a[1]) * i) / 16);
    fire('pointerup', b[0], b[1]);
  }, [from, to, pressure]);
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

const nextFrame = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

async function screenshot(page, name) {
  const dir = join(OUTPUT_ROOT, 'screenshots');
  await mkdir(dir, { recursive: true });
  await page.screenshot({ path: join(dir, name) });
}

for (const width of [1280, 390]) {
  test(`writing by hand, the calculator and saving the page at ${width} px`, async () => {
    const { context, page, errors } = await openOverlay(width);
    try {
      await page.getByText('Escreva com caneta, dedo ou mouse. A lição continua visível por baixo: ajuste o papel.').waitFor();
      assert.equal(await page.getByRole('button', { name: 'Salvar no notebook' }).isDisabled(), true);
      assert.equal(await page.getByRole('button', { name: 'Desfazer' }).isDisabled(), true);

      // The mouse writes.
      await mouseLine(page, [40, 300], [200, 300]);
      await nextFrame(page);
      assert.ok((await alphaAt(page, 120, 300)) > 200, 'the mouse stroke is inked');
      assert.equal(await page.getByText(/A lição continua visível/).count(), 0);

      // A pen's pressure sets the stroke's width.
      await page.getByRole('button', { name: 'Traço 8px' }).click();
      await penLine(page, [40, 380], [200, 380], 0.1);
      await penLine(page, [40, 450], [200, 450], 1);
      const light = await inkHeightAt(page, 120, 360, 400);
      const heavy = await inkHeightAt(page, 120, 430, 470);
      assert.ok(light > 0 && heavy > light * 1.8, `light ${light} px, heavy ${heavy} px`);

      // The eraser clears ink; undo brings it back.
      await page.getByRole('button', { name: 'Borracha' }).click();
      await mouseLine(page, [120, 270], [120, 330]);
      await nextFrame(page);
      assert.equal(await alphaAt(page, 120, 300), 0, 'the eraser cleared the ink');
      await page.getByRole('button', { name: 'Desfazer' }).click();
      await nextFrame(page);
      assert.ok((await alphaAt(page, 120, 300)) > 200, 'undo brought the ink back');
      await page.getByRole('button', { name: 'branco' }).click();
      assert.equal(await page.getByRole('button', { name: 'Borracha' }).getAttribute('aria-pressed'), 'false');

      // A window resize keeps every stroke.
      await page.setViewportSize({ width: width - 20, height: 880 });
      await nextFrame(page);
      assert.ok((await alphaAt(page, 120, 300)) > 200, 'the stroke survived the resize');
      await page.setViewportSize({ width, height: 900 });
      await nextFrame(page);

      // The calculator, by keypad and by the field.
      await page.getByRole('button', { name: 'Calculadora científica' }).click();
      const calc = page.getByRole('region', { name: 'Calculadora científica' });
      for (const key of ['2', '+', '3', '×', '4', '=']) await calc.getByRole('button', { name: key, exact: true }).click();
      assert.equal(await calc.getByLabel('Resultado').textContent(), '14');
      await calc.getByRole('button', { name: 'x²', exact: true }).click();
      assert.equal(await calc.getByLabel('Expressão').inputValue(), '(Ans)^2');
      await calc.getByRole('button', { name: '=', exact: true }).click();
      assert.equal(await calc.getByLabel('Resultado').textContent(), '196');
      await calc.getByLabel('Expressão').fill('tan 90');
      await calc.getByLabel('Expressão').press('Enter');
      assert.equal(await calc.getByRole('alert').textContent(), 'Expressão inválida ou resultado indefinido');
      await calc.getByLabel('Expressão').fill('sin 30');
      await calc.getByLabel('Expressão').press('Enter');
      assert.equal(await calc.getByLabel('Resultado').textContent(), '0.5');
      await calc.getByText('Ans = 0.5').waitFor();
      await calc.getByRole('button', { name: 'Rad' }).click();
      await calc.getByText('Ângulos em radianos · log base 10 · ln natural').waitFor();

      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.ok(overflow <= 0, `the page scrolls sideways by ${overflow} px`);
      await screenshot(page, `study-ink-${width}.png`);

      // Saving hands over a PNG of twice the overlay's size, uploaded as a source of the track.
      await page.getByRole('button', { name: 'Salvar no notebook' }).click();
      await page.waitForFunction(() => (window.__QM_SAVED__ ?? []).length === 1);
      await page.getByRole('button', { name: 'Salvar no notebook' }).waitFor();
      const [saved] = await page.evaluate(() => window.__QM_SAVED__);
      assert.match(saved.name, /^Anotao Clculo 1 \d{4}-\d\d-\d\d \d\d:\d\d\.png$/);
      assert.equal(saved.type, 'image/png');
      assert.deepEqual([saved.width, saved.height], [width * 2, 1800]);
      assert.equal(saved.status, 200);
      const source = service.app.state.study['u-demo'].sources.find((s) => s.id === saved.answer.source_id);
      assert.equal(source.title, saved.name);
      assert.equal(source.track_id, TRACK);
      assert.equal(service.app.state.study['u-demo'].source_files[source.id].bytes, saved.size);
      // The overlay stays open; the caller closes it.
      await page.getByRole('button', { name: 'Fechar' }).click();
      await page.getByRole('button', { name: 'Anotar à mão' }).waitFor();
      assert.equal(await page.evaluate(() => document.body.style.userSelect), '');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
}

test('a pen takes over from a finger, and in pen mode a finger never draws', async () => {
  const { context, page, errors } = await openOverlay(1280, { hasTouch: true });
  try {
    const cdp = await context.newCDPSession(page);
    const touch = (type, x, y) =>
      cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4 }] });
    const pen = (type, x, y) =>
      cdp.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1, pointerType: 'pen', force: 0.8 });

    // A finger draws until the pen comes down beside it; its stroke then goes entirely.
    await touch('touchStart', 40, 600);
    for (let x = 50; x <= 200; x += 10) await touch('touchMove', x, 600);
    await nextFrame(page);
    assert.ok((await alphaAt(page, 120, 600)) > 0, 'the finger is drawing');
    await pen('mousePressed', 40, 700);
    for (let x = 50; x <= 200; x += 10) await pen('mouseMoved', x, 700);
    await pen('mouseReleased', 200, 700);
    await touch('touchEnd');
    await nextFrame(page);
    assert.equal(await alphaAt(page, 120, 600), 0, 'the finger stroke was removed');
    assert.ok((await alphaAt(page, 120, 700)) > 0, 'the pen stroke is inked');

    // "Só caneta": a finger draws nothing, the pen still writes.
    await page.getByRole('button', { name: 'Automático' }).click();
    await page.getByRole('button', { name: 'Só caneta' }).waitFor();
    await touch('touchStart', 40, 500);
    for (let x = 50; x <= 200; x += 10) await touch('touchMove', x, 500);
    await touch('touchEnd');
    await nextFrame(page);
    assert.equal(await alphaAt(page, 120, 500), 0, 'the finger drew in pen mode');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
