// The study kit in Chromium under the host's content security policy and nonce: the stand-in's demo
// lesson with its formulas, and service-written widgets in their frames. The page is the kit on a
// sheet of its own (web/src/test/studyFixture), built here with the project's build settings and
// served as the host's asset protocol serves a page; a probe server stands in for the service and
// for every address a widget might try to reach.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { mkdir, mkdtemp, readFile, readdir, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startStaticServer } from '../support/static-server.mjs';
import { OUTPUT_ROOT } from '../support/evidence.mjs';
import { launchChromium } from '../support/chromium.mjs';

const ROOT = resolve(fileURLToPath(import.meta.url), '../../../..');
const WEB = join(ROOT, 'web');
const FIXTURE = 'src/test/studyFixture';
const requireWeb = createRequire(join(WEB, 'package.json'));
const WAIT_MS = 20_000;

let outDir;
let probe;
let probeOrigin;
const probeHits = [];
let site;
let browser;
let demoLesson;
let demoConcepts;

async function buildFixture() {
  const { build } = await import(requireWeb.resolve('vite'));
  outDir = await mkdtemp(join(tmpdir(), 'quillmark-lesson-'));
  await build({
    root: WEB,
    configFile: join(WEB, 'vite.config.ts'),
    mode: 'production',
    logLevel: 'error',
    build: { outDir, emptyOutDir: true, rollupOptions: { input: { lesson: join(WEB, FIXTURE, 'index.html') } } },
  });
}

// Records every request and upgrade; serves a script that announces itself if it ever runs.
function startProbe() {
  probe = http.createServer((req, res) => {
    probeHits.push(`${req.method} ${req.url}`);
    if (req.url === '/script-externo.js') {
      res.writeHead(200, { 'Content-Type': 'text/javascript', 'Access-Control-Allow-Origin': '*' }).end('window.externalScriptRan = true;');
    } else {
      res.writeHead(200, { 'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*' }).end('ok');
    }
  });
  probe.on('upgrade', (req, socket) => {
    probeHits.push(`UPGRADE ${req.url}`);
    socket.destroy();
  });
  return new Promise((done) => probe.listen(0, '127.0.0.1', () => done(`http://127.0.0.1:${probe.address().port}`)));
}

before(async () => {
  const demo = JSON.parse(await readFile(join(ROOT, 'testing/fake-service/fixtures/demo/study.json'), 'utf8'));
  demoLesson = demo['u-demo'].lessons.find((l) => l.answered_at === null);
  demoConcepts = demo['u-demo'].concepts;
  await buildFixture();
  probeOrigin = await startProbe();
  // The probe is the page's service origin: the page's own policy lets it fetch there, the
  // widget's policies must not.
  site = await startStaticServer({ root: outDir, serviceOrigin: probeOrigin });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await site?.close();
  probe?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

async function openSheet(width, query = '') {
  const context = await browser.newContext({ viewport: { width, height: 900 }, locale: 'pt-BR' });
  context.setDefaultTimeout(WAIT_MS);
  // Policy violations of the top document (the sheet itself, its chunks, styles and fonts).
  await context.addInitScript(() => {
    if (window !== window.top) return;
    window.__violations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.__violations.push(`${e.effectiveDirective} ${e.blockedURI}`));
  });
  await context.addInitScript(([lesson, concepts]) => {
    window.__QM_LESSON__ = lesson;
    window.__QM_CONCEPTS__ = concepts;
  }, [demoLesson, demoConcepts]);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${site.origin}/${FIXTURE}/${query}`);
  await page.getByRole('heading', { level: 1 }).waitFor();
  await page.evaluate(() => document.fonts.ready);
  return { context, page, errors };
}

async function screenshot(page, name) {
  const dir = join(OUTPUT_ROOT, 'screenshots');
  await mkdir(dir, { recursive: true });
  await page.screenshot({ path: join(dir, name), fullPage: true });
}

async function frameOf(page, title) {
  const handle = await page.waitForSelector(`iframe[title="${title}"]`);
  return handle.contentFrame();
}

for (const width of [1280, 390]) {
  test(`the demo lesson's formulas and widget render under the host's policy at ${width} px`, async () => {
    const { context, page, errors } = await openSheet(width);
    try {
      const sheet = await page.evaluate(() => ({
        formulas: document.querySelectorAll('.katex').length,
        displays: document.querySelectorAll('.katex-display').length,
        broken: document.querySelectorAll('.katex-error').length,
        katexFont: document.fonts.check('16px KaTeX_Main'),
        sheets: [...document.styleSheets].map((s) => s.href ?? 'inline'),
        frames: [...document.querySelectorAll('iframe')].map((f) => f.getAttribute('sandbox')),
        figures: document.querySelectorAll('figure').length,
        nodes: document.querySelectorAll('[data-testid="graph-canvas"] > button').length,
        nan: /NaN/.test(document.body.innerHTML),
        overflow: document.documentElement.scrollWidth - window.innerWidth,
        violations: window.__violations,
      }));
      assert.ok(sheet.formulas > 20, `formulas typeset: ${sheet.formulas}`);
      assert.ok(sheet.displays >= 2);
      assert.equal(sheet.broken, 0);
      assert.equal(sheet.katexFont, true, 'KaTeX fonts loaded');
      assert.ok(sheet.sheets.some((href) => /\/assets\/study-kit-[\w-]+\.css$/.test(href)), sheet.sheets.join(', '));
      assert.deepEqual(sheet.frames, ['allow-scripts']);
      // Every figure kind draws, and the graph shows the track's concepts.
      assert.equal(sheet.figures, 5);
      assert.equal(sheet.nodes, demoConcepts.filter((c) => c.track_id === demoLesson.track_id).length);
      assert.equal(sheet.nan, false);
      assert.ok(sheet.overflow <= 0, `the page scrolls sideways by ${sheet.overflow} px`);
      assert.deepEqual(sheet.violations, []);
      assert.deepEqual(errors, []);

      // The kit's style sheet comes with its chunk, not with the page's document.
      const index = await readFile(join(outDir, FIXTURE, 'index.html'), 'utf8');
      assert.doesNotMatch(index, /study-kit/);

      // The widget's inline script runs: moving its slider updates its own text.
      const widget = await frameOf(page, 'Derivada de sen(kx)');
      await widget.locator('#k').fill('3.5');
      await widget.locator('#kv', { hasText: '3.5' }).waitFor();

      await screenshot(page, `study-lesson-${width}.png`);
    } finally {
      await context.close();
    }
  });
}

test('a widget reaches nothing outside its frame; its nonce’d inline script runs', async () => {
  const { context, page } = await openSheet(1280, `?probe=${encodeURIComponent(probeOrigin)}`);
  try {
    const before = page.url();
    const frame = await frameOf(page, 'sonda');
    await frame.locator('#estado[data-done="true"]').waitFor();
    const { results, violations } = JSON.parse(await frame.locator('#estado').textContent());
    assert.deepEqual(results, {
      inlineScript: 'ran',
      localStorage: 'blocked',
      cookie: 'blocked',
      parentDocument: 'blocked',
      topLocation: 'blocked',
      topNavigation: 'blocked',
      fetch: 'blocked',
      httpsImage: 'blocked',
      dataImage: 'loaded',
      webSocket: 'blocked',
      externalScript: 'blocked',
    });
    const directives = new Set(violations.map((v) => v.split(' ')[0]));
    for (const d of ['script-src-elem', 'connect-src', 'img-src']) assert.ok(directives.has(d), `${d} in ${violations.join(' | ')}`);
    assert.deepEqual(probeHits, [], 'nothing left the frame');
    assert.equal(page.url(), before);

    // The page's nonce is hidden from its attribute under a header policy; the widget got it anyway.
    const pageNonce = await page.evaluate(() => {
      const script = document.querySelector('script[type="module"]');
      return { property: script.nonce, attribute: script.getAttribute('nonce') };
    });
    assert.ok(pageNonce.property.length > 0);
    assert.equal(pageNonce.attribute, '');
    const widgetNonces = await frame.evaluate(() => [...document.querySelectorAll('script')].map((s) => s.nonce));
    assert.deepEqual(widgetNonces, [pageNonce.property, pageNonce.property, pageNonce.property]);
    assert.deepEqual(await page.evaluate(() => window.__violations), []);
  } finally {
    await context.close();
  }
});

test('the build keeps KaTeX out of the sheet’s entry chunk', async () => {
  const assets = await readdir(join(outDir, 'assets'));
  const entry = assets.find((name) => /^lesson-[\w-]+\.js$/.test(name));
  assert.ok(entry, assets.join(', '));
  assert.doesNotMatch(await readFile(join(outDir, 'assets', entry), 'utf8'), /KaTeX parse error/);
  const kit = assets.find((name) => /^study-kit-[\w-]+\.js$/.test(name));
  assert.match(await readFile(join(outDir, 'assets', kit), 'utf8'), /KaTeX parse error/);
  assert.ok(assets.some((name) => /^KaTeX_Main-Regular-[\w-]+\.woff2$/.test(name)));
});
