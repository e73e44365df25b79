// Dictation by recording, in Chromium with a fake microphone, against the stand-in service: the real
// VoiceInput on a page of one field (web/src/test/voiceFixture), built here for a service on a free
// port, so this file needs neither the main build nor port 8787.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createFakeService } from '../../../testing/fake-service/server.mjs';
import { launchChromium } from '../support/chromium.mjs';

const ROOT = resolve(fileURLToPath(import.meta.url), '../../../..');
const WEB = join(ROOT, 'web');
const requireWeb = createRequire(join(WEB, 'package.json'));
const TRANSCRIBED = 'Minha nota Texto transcrito pelo serviço de teste.';
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2' };

let service;
let apiBase;
let site;
let siteUrl;
let outDir;
let browser;

async function buildFixture(apiBase) {
  const { build } = await import(requireWeb.resolve('vite'));
  const { default: tailwindcss } = await import(requireWeb.resolve('@tailwindcss/vite'));
  outDir = await mkdtemp(join(tmpdir(), 'quillmark-dictation-'));
  await build({
    configFile: false,
    logLevel: 'error',
    root: join(WEB, 'src/test/voiceFixture'),
    plugins: [tailwindcss()],
    esbuild: { jsx: 'automatic' },
    define: { __QUILLMARK_API_BASE__: JSON.stringify(apiBase) },
    build: { outDir, emptyOutDir: true, target: 'es2022' },
  });
}

function serve(dir) {
  return http.createServer(async (req, res) => {
    const path = new URL(req.url, 'http://x').pathname;
    const file = normalize(join(dir, path === '/' ? 'index.html' : path));
    if (!file.startsWith(dir)) return res.writeHead(403).end();
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
}

before(async () => {
  service = await createFakeService();
  apiBase = `http://127.0.0.1:${await service.listen(0)}`;
  await buildFixture(apiBase);
  site = serve(outDir);
  await new Promise((done) => site.listen(0, '127.0.0.1', done));
  siteUrl = `http://127.0.0.1:${site.address().port}`;
  browser = await launchChromium(['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream']);
});

after(async () => {
  await browser?.close();
  site?.close();
  await service?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

// The page, signed in, with the webview's recogniser removed as in WebKitGTK: dictation records.
async function openField() {
  const context = await browser.newContext({ locale: 'pt-BR' });
  await context.addInitScript(() => {
    delete window.SpeechRecognition;
    delete window.webkitSpeechRecognition;
  });
  const page = await context.newPage();
  const login = await fetch(`${apiBase}/__control/token`, {
    method: 'POST',
    body: JSON.stringify({ email: 'demo@quillmark.app' }),
  }).then((r) => r.json());
  await page.goto(`${siteUrl}/?token=${encodeURIComponent(login.token)}`);
  await page.getByRole('button', { name: 'Ditar mensagem' }).waitFor();
  return { context, page };
}

function transcribeRequests() {
  return service.app.requests.filter((r) => r.path === '/api/v1/voice/transcribe');
}

test('dictation by recording puts the transcription after the draft', async () => {
  service.app.requests.length = 0;
  const { context, page } = await openField();
  try {
    await page.getByRole('button', { name: 'Ditar mensagem' }).click();
    await page.getByRole('status').filter({ hasText: 'Whisper' }).waitFor({ timeout: 15_000 });
    await page.waitForTimeout(1500);
    await page.getByRole('button', { name: 'Parar ditado' }).click();
    await page.waitForFunction((text) => document.querySelector('[aria-label="Nota"]')?.value === text, TRANSCRIBED, {
      timeout: 15_000,
    });
    const [upload] = transcribeRequests();
    assert.ok(upload, 'the recording was never sent');
    assert.ok(upload.bearer, 'the upload carried no bearer token');
    assert.ok(upload.body.multipart.audio.size > 0, 'the upload was empty');
  } finally {
    await context.close();
  }
});

test('cancelling a recording keeps the draft and sends nothing', async () => {
  service.app.requests.length = 0;
  const { context, page } = await openField();
  try {
    await page.getByRole('button', { name: 'Ditar mensagem' }).click();
    await page.getByRole('status').filter({ hasText: 'Whisper' }).waitFor({ timeout: 15_000 });
    await page.getByRole('button', { name: 'Cancelar ditado' }).click();
    await page.getByRole('button', { name: 'Ditar mensagem' }).waitFor();
    assert.equal(await page.getByLabel('Nota').inputValue(), 'Minha nota');
    assert.equal(transcribeRequests().length, 0);
  } finally {
    await context.close();
  }
});
