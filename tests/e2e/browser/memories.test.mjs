// The records view of #/memories as the demo account: the memories are listed, searched, filtered
// and one is deleted; the audit switches periods and the simulator blocks a key-like text.
// Screenshots at 1280 and 390 pixels wide under test-output/browser-memories/.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { scenario, waitFor, OUTPUT_ROOT } from './harness.mjs';

const SHOTS = join(OUTPUT_ROOT, 'browser-memories');
const KEY_TEXT = 'minha key é sk-demo-abc123def456';

async function openMemories(s) {
  await s.service.reset({ demo: true });
  await s.startSignedInAs();
  await s.open('#/memories');
  await s.page.getByRole('button', { name: 'Registros e auditoria' }).click();
  const list = s.page.getByRole('list', { name: 'Memórias' });
  await list.getByRole('listitem').first().waitFor();
  await mkdir(SHOTS, { recursive: true });
  return list;
}

const requestsTo = async (s, method, pattern) => (await s.serviceRequests()).filter((r) => r.method === method && pattern.test(r.path));

scenario('the demo account searches, filters and deletes memories, then audits and simulates the policy', async (s) => {
  const page = s.page;
  const list = await openMemories(s);
  const total = await list.getByRole('listitem').count();
  assert.ok(total >= 25, `only ${total} memories listed`);
  await page.getByRole('button', { name: `todos (${total})` }).waitFor();
  await page.screenshot({ path: join(SHOTS, 'memories-1280.png') });

  await page.getByLabel('Buscar memórias').fill('sono e memória');
  await page.getByRole('button', { name: 'Buscar', exact: true }).click();
  await page.getByRole('button', { name: 'Limpar busca' }).waitFor();
  await list.getByText(/^score \d\.\d\d$/).first().waitFor();
  const found = await list.getByRole('listitem').count();
  assert.ok(found > 0 && found <= 10, `${found} search results`);
  assert.deepEqual((await requestsTo(s, 'POST', /\/memories\/search$/)).map((r) => r.body), [{ query: 'sono e memória', user_id: 'u-demo', top_k: 10 }]);

  await page.getByRole('button', { name: 'Limpar busca' }).click();
  await page.getByRole('button', { name: /^diretriz \(\d+\)$/ }).click();
  const directives = await list.getByRole('listitem').count();
  assert.ok(directives > 0 && directives < total);

  const row = list.getByRole('listitem').first();
  const text = await row.locator('p').first().textContent();
  await row.getByRole('button', { name: 'Apagar memória' }).click();
  await row.getByText('Apagar?').waitFor();
  await row.getByRole('button', { name: 'Sim' }).click();
  await waitFor('the row to go', async () => (await list.getByText(text, { exact: true }).count()) === 0);
  assert.equal((await requestsTo(s, 'DELETE', /\/memories\/mem-/)).length, 1);
  await page.getByRole('button', { name: `todos (${total - 1})` }).waitFor();

  await page.getByRole('tab', { name: 'Auditoria' }).click();
  await page.getByRole('region', { name: 'Por dia' }).waitFor();
  await page.getByLabel('Período').selectOption('30');
  await waitFor('a 30-day audit read', async () => (await requestsTo(s, 'GET', /\/memories\/audit\/u-demo$/)).some((r) => r.query.days === '30'));
  await waitFor('30 day rows', async () => (await page.getByRole('region', { name: 'Por dia' }).locator('.grid').count()) === 30);

  await page.getByLabel('Texto para avaliar').fill(KEY_TEXT);
  await page.getByRole('button', { name: 'Avaliar' }).click();
  const result = page.getByRole('status').filter({ hasText: 'Resultado:' });
  await result.getByText('BLOQUEADA', { exact: true }).waitFor();
  assert.match(await result.textContent(), /Sensitive match: sk-demo-abc123def456/);
  assert.deepEqual((await requestsTo(s, 'POST', /\/memories\/why$/)).map((r) => r.body), [{ text: KEY_TEXT }]);
  const stored = JSON.stringify(await s.webStorage());
  assert.ok(!stored.includes('sk-demo'), 'the simulator text reached web storage');
  await page.screenshot({ path: join(SHOTS, 'audit-1280.png'), fullPage: true });
  assert.deepEqual(s.host.violations, []);
});

scenario(
  'on a narrow window the memories and the audit fit the width',
  async (s) => {
    const page = s.page;
    await openMemories(s);
    const overflow = () => page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok((await overflow()) <= 0, 'the memories are wider than the window');
    await page.screenshot({ path: join(SHOTS, 'memories-390.png') });
    await page.getByRole('tab', { name: 'Auditoria' }).click();
    await page.getByRole('region', { name: 'Por dia' }).waitFor();
    await page.getByLabel('Texto para avaliar').fill(KEY_TEXT);
    await page.getByRole('button', { name: 'Avaliar' }).click();
    await page.getByText('BLOQUEADA', { exact: true }).waitFor();
    assert.ok((await overflow()) <= 0, 'the audit is wider than the window');
    await page.screenshot({ path: join(SHOTS, 'audit-390.png'), fullPage: true });
  },
  { viewport: { width: 390, height: 844 } },
);
