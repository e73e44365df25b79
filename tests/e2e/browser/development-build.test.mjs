// The page as a development build makes it (React's development build, strict mode running every
// effect twice), against the stand-in service: the board, the memories and the progress page leave
// their loading state and show the demo account's data. The build is made here, beside the page
// under test, for the same service address.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const REPO = fileURLToPath(new URL('../../../', import.meta.url));
// Beside the page under test when a copy is named (the tiers name one under build/), else in build/.
const DEV_DIST = process.env.QUILLMARK_WEB_DIST
  ? `${process.env.QUILLMARK_WEB_DIST.replace(/\/$/, '')}-development`
  : `${REPO}build/web-dist-development`;

execFileSync('npx', ['vite', 'build', '--mode', 'development', '--logLevel', 'error', '--outDir', DEV_DIST, '--emptyOutDir'], {
  cwd: `${REPO}web`,
  env: { ...process.env, NODE_ENV: 'development' },
  stdio: ['ignore', 'ignore', 'inherit'],
});
// React's development build carries its warnings; a production build has none of them.
const assets = `${DEV_DIST}/assets/`;
assert.ok(
  readdirSync(assets).some((name) => name.endsWith('.js') && readFileSync(assets + name, 'utf8').includes('unique "key" prop')),
  `${DEV_DIST} is not a development build of React`,
);

process.env.QUILLMARK_WEB_DIST = DEV_DIST;
const { scenario } = await import('./harness.mjs');

scenario('a development build shows the board, the memories and the progress alive', async (s) => {
  const page = s.page;
  await s.service.reset({ demo: true });
  await s.startSignedInAs();

  await s.open('#/board');
  await page.getByRole('region', { name: 'Coluna To Do' }).getByRole('article').first().waitFor();
  assert.equal(await page.getByText('Quillmark desenha o campo de batalha da sua conta…').count(), 0);

  await s.open('#/memories');
  await page.getByRole('button', { name: 'Registros e auditoria' }).click();
  await page.getByRole('list', { name: 'Memórias' }).getByRole('listitem').first().waitFor();
  assert.equal(await page.getByText('Quillmark vasculha a memória da sua conta…').count(), 0);

  await s.open('#/analytics');
  await page.getByRole('region', { name: 'Board & Notas' }).waitFor();
  await page.getByRole('region', { name: 'Metas', exact: true }).waitFor();
  assert.equal(await page.getByText('Quillmark mede a jornada da sua conta…').count(), 0);
});
