// Lesson generation, the narrated class and the review session in Chromium as the demo account,
// against the stand-in service: a sheet of their own (web/src/test/studyFixture/tools), built here
// with the project's build settings (the service address of QUILLMARK_API_BASE) and served with
// the host's content security policy; the session comes from the scripted host relay's vault.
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
import { HostStandIn } from './host-stand-in.mjs';
import { launchChromium } from '../support/chromium.mjs';

const ROOT = resolve(fileURLToPath(import.meta.url), '../../../..');
const WEB = join(ROOT, 'web');
const FIXTURE = 'src/test/studyFixture/tools';
const requireWeb = createRequire(join(WEB, 'package.json'));
// The stand-in's jobs move one step per poll, two seconds apart.
const WAIT_MS = 30_000;

let outDir;
let service;
let site;
let browser;

before(async () => {
  const { build } = await import(requireWeb.resolve('vite'));
  outDir = await mkdtemp(join(tmpdir(), 'quillmark-study-tools-'));
  await build({
    root: WEB,
    configFile: join(WEB, 'vite.config.ts'),
    mode: 'production',
    logLevel: 'error',
    build: { outDir, emptyOutDir: true, rollupOptions: { input: { tools: join(WEB, FIXTURE, 'index.html') } } },
  });
  service = await startFakeService({ demo: true });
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
  await service.reset();
  const context = await browser.newContext({ viewport: { width, height: 900 }, locale: 'pt-BR', timezoneId: 'America/Sao_Paulo' });
  context.setDefaultTimeout(WAIT_MS);
  const host = new HostStandIn();
  await host.install(context);
  const login = await service.token(DEMO_USER.email);
  host.vault = JSON.stringify({ token: login.token, user: { user_id: login.user_id, email: login.email, name: login.name } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${site.origin}/${FIXTURE}/`);
  await page.getByRole('heading', { name: 'Estudo', level: 1 }).waitFor();
  return { context, page, errors, host };
}

async function screenshot(page, name) {
  const dir = join(OUTPUT_ROOT, 'screenshots');
  await mkdir(dir, { recursive: true });
  await page.screenshot({ path: join(dir, name), fullPage: true });
}

for (const width of [1280, 390]) {
  test(`a lesson requested, its class heard and due items reviewed at ${width} px`, async () => {
    const { context, page, errors, host } = await openSheet(width);
    try {
      const calculus = page.getByRole('region', { name: 'Cálculo I' });
      const physics = page.getByRole('region', { name: 'Física: ondas e óptica' });
      await physics.getByRole('alert').filter({ hasText: 'A lição ainda não ficou pronta' }).waitFor();

      // Generation: the stages show in the banner until the lesson is ready.
      await calculus.getByRole('button', { name: 'Gerar próxima lição agora' }).click();
      await calculus.getByRole('status').filter({ hasText: 'Escrevendo a aula' }).waitFor();

      // The narrated class: prepared, followed, and the second part played for real.
      const player = page.getByRole('region', { name: 'Aula em áudio' });
      await player.getByRole('button', { name: 'Preparar áudio' }).click();
      await player.getByText(/^Preparando áudio: \d de 3 partes\./).waitFor();
      await screenshot(page, `study-tools-preparing-${width}.png`);
      await calculus.getByText('Lições prontas nesta visita: 1').waitFor();
      await player.getByText('Parte 1 de 3').waitFor();
      await player.getByRole('button', { name: 'Próxima parte' }).click();
      await player.getByText('Parte 2 de 3').waitFor();
      const audio = player.getByLabel('Reprodutor: Passo a passo');
      await page.waitForFunction((el) => el.readyState >= 1 && Number.isFinite(el.duration) && el.src.startsWith('blob:'), await audio.elementHandle());
      const played = await audio.evaluate(async (el) => {
        el.playbackRate = 2;
        await el.play();
        return { duration: el.duration, rate: el.playbackRate, pitch: el.preservesPitch };
      });
      assert.ok(played.duration > 0.5, `a spoken part of ${played.duration} s`);
      assert.equal(played.pitch, true);
      await audio.evaluate((el) => el.pause());
      const stored = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('qm:lesson-audio:u-demo:les-calc-31:nar-')));
      assert.equal(stored.length, 1, 'the position is kept under the narration');

      // Review: a quiz answered and graded by the service, then a flashcard.
      const review = page.getByRole('region', { name: 'Revisão espaçada' });
      await review.getByText('1 / 5').waitFor();
      await review.getByRole('button').nth(1).click();
      await review.getByText('Recuperado').waitFor();
      await review.getByText('Corrigido pelo servidor. Próxima revisão deste item em 3 dias.').waitFor();
      await screenshot(page, `study-tools-${width}.png`);
      await review.getByRole('button', { name: 'Próximo' }).click();
      await review.getByRole('button', { name: 'Mostrar resposta' }).click();
      await review.getByRole('button', { name: /Bom/ }).click();
      await review.getByText('3 / 5').waitFor();

      const sheet = await page.evaluate(() => ({
        frames: [...document.querySelectorAll('iframe')].map((f) => f.getAttribute('sandbox')),
        overflow: document.documentElement.scrollWidth - window.innerWidth,
        broken: document.querySelectorAll('.katex-error').length,
      }));
      assert.ok(sheet.overflow <= 0, `the sheet scrolls sideways by ${sheet.overflow} px`);
      assert.equal(sheet.broken, 0);
      assert.deepEqual(host.violations, []);
      assert.deepEqual(errors, []);
      const posts = (await service.requests()).filter((r) => r.method === 'POST').map((r) => r.path.replace(/^\/api\/v1/, ''));
      assert.deepEqual(posts, [
        '/study/tracks/by-id/trk-calculo/lesson-generation',
        '/study/lessons/les-calc-31/narration',
        '/study/review/items/rv-01',
        '/study/review/items/rv-02',
      ]);
    } finally {
      await context.close();
    }
  });
}
