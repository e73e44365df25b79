// The wishes page and the integrations page as the demo account: a wish is planned and paused;
// a key is created, copied and closed, an access is revoked, and a consent link is authorised
// without leaving the app. Screenshots at 1280 and 390 pixels wide under
// test-output/browser-wishes-integrations/.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { scenario, waitFor, OUTPUT_ROOT } from './harness.mjs';

const SHOTS = join(OUTPUT_ROOT, 'browser-wishes-integrations');
const requestsTo = async (s, method, pattern) => (await s.serviceRequests()).filter((r) => r.method === method && pattern.test(r.path));
const overflow = (page) => page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);

async function signedIn(s, hash) {
  await s.service.reset({ demo: true });
  await s.startSignedInAs();
  await s.open(hash);
  await mkdir(SHOTS, { recursive: true });
}

scenario('the demo account plans a wish and pauses it', async (s) => {
  const page = s.page;
  await signedIn(s, '#/wishes');
  await page.getByRole('article', { name: 'Aprender japonês para viajar' }).getByText('Custom (1,3,5) · +20 pontos/dia').waitFor();
  const titles = await page.getByRole('article').evaluateAll((els) => els.map((e) => e.getAttribute('aria-label')));
  assert.deepEqual(titles, ['Aprender japonês para viajar', 'Correr 10 km', 'Tocar violão', 'Ler 12 livros no ano']);
  await page.screenshot({ path: join(SHOTS, 'wishes-1280.png'), fullPage: true });

  await page.getByPlaceholder('Um desejo… ex: aprender japonês').fill('  Aprender a cozinhar pratos veganos  ');
  await page.getByRole('button', { name: 'Criar plano' }).click();
  const planned = page.getByRole('article', { name: 'Aprender a cozinhar pratos veganos' });
  await planned.getByText('0% · janela 30d').waitFor();
  assert.deepEqual((await requestsTo(s, 'POST', /\/wishes\/plan$/)).map((r) => r.body), [{ title: 'Aprender a cozinhar pratos veganos', description: '' }]);

  await planned.getByRole('button', { name: 'Pausar' }).click();
  await planned.getByText('PAUSADO', { exact: true }).waitFor();
  assert.deepEqual((await requestsTo(s, 'PUT', /\/game\/wishes\/u-demo\/w-/)).map((r) => r.body), [{ status: 'PAUSED' }]);
  await planned.getByRole('button', { name: 'Retomar' }).waitFor();
  assert.deepEqual(s.host.violations, []);
});

scenario('the demo account creates, copies and closes a key, then revokes an access', async (s) => {
  const page = s.page;
  await s.context.grantPermissions(['clipboard-read', 'clipboard-write']).catch(() => {});
  await signedIn(s, '#/integrations');
  await page.getByRole('article', { name: 'Claude professor' }).waitFor();
  await page.screenshot({ path: join(SHOTS, 'integrations-1280.png'), fullPage: true });

  await page.getByPlaceholder('Meu agente professor').fill('Agente de revisão');
  await page.getByLabel('Novo acesso · Cards de tarefas · Consultar').uncheck();
  await page.getByLabel('Validade').selectOption('unlimited');
  await page.getByRole('button', { name: 'Criar chave' }).click();
  const key = await page.getByLabel('Chave MCP').inputValue();
  assert.match(key, /^qm_/);
  assert.ok((await page.getByLabel('Configuração').textContent()).includes(`Bearer ${key}`));
  await page.getByRole('button', { name: 'Copiar chave' }).click();
  await page.getByText(/^(Copiado\.|Não foi possível copiar\. Selecione o texto e copie manualmente\.)$/).waitFor();
  await page.screenshot({ path: join(SHOTS, 'key-1280.png'), fullPage: true });
  const card = page.getByRole('article', { name: 'Agente de revisão' });
  await card.getByText(/Sem limite · ainda não utilizado/).waitFor();

  const stored = JSON.stringify(await s.webStorage()) + page.url() + s.console.join('\n');
  assert.ok(!stored.includes(key), 'the key left the page');
  await page.getByRole('button', { name: 'Fechar chave' }).click();
  await waitFor('the key to go', async () => (await page.getByLabel('Chave MCP').count()) === 0);
  assert.ok((await page.getByLabel('Configuração').textContent()).includes('Bearer <SUA_CHAVE>'));

  await card.getByRole('button', { name: 'Revogar acesso' }).click();
  await page.getByRole('article', { name: 'Agente de revisão' }).getByText('Revogado', { exact: true }).waitFor();
  assert.equal((await requestsTo(s, 'DELETE', /\/integrations\/mcp\/mcp-/)).length, 1);
  assert.deepEqual(s.host.violations, []);
});

scenario('a consent link is authorised and the agent gets the answer while the app stays', async (s) => {
  const page = s.page;
  await signedIn(s, '#/integrations/authorize?request=req-demo');
  await page.getByText('quer acessar seus dados no Quillmark.', { exact: false }).waitFor();
  await page.getByText('http://127.0.0.1:33418', { exact: true }).waitFor();
  // The demo request also asks for notes, which the page has no checkbox for: listed, never granted.
  await page.getByText('notes:read', { exact: true }).waitFor();
  await page.screenshot({ path: join(SHOTS, 'consent-1280.png'), fullPage: true });
  await page.getByRole('button', { name: 'Autorizar acesso' }).click();
  await waitFor('the opener to get the redirect', async () => s.host.callsOf('opener.open_url').length === 1);
  const opened = new URL(s.host.callsOf('opener.open_url')[0].args.url);
  assert.equal(opened.origin, 'http://127.0.0.1:33418');
  assert.ok(opened.searchParams.get('code'));
  await page.getByRole('article', { name: 'Agente de estudos local' }).waitFor();
  assert.ok(page.url().endsWith('#/integrations'), page.url());
  const state = await s.service.control('GET', 'state');
  assert.deepEqual(state.mcp_requests['req-demo'].decision, { approve: true, scopes: ['study:read'] });

  // A return address the page will not follow cannot be authorised; a refusal is not followed.
  await s.open('#/integrations/authorize?request=req-suspeito');
  await page.getByText('javascript:', { exact: true }).waitFor();
  assert.equal(await page.getByRole('button', { name: 'Autorizar acesso' }).isDisabled(), true);
  await page.getByRole('button', { name: 'Recusar' }).click();
  await page.getByRole('alert').getByText('O endereço de retorno do agente não é seguro. Nada foi aberto.').waitFor();
  assert.equal(s.host.callsOf('opener.open_url').length, 1);
});

scenario(
  'on a narrow window both pages fit the width',
  async (s) => {
    const page = s.page;
    await signedIn(s, '#/wishes');
    await page.getByRole('article', { name: 'Aprender japonês para viajar' }).getByText(/janela/).waitFor();
    assert.ok((await overflow(page)) <= 0, 'the wishes are wider than the window');
    await page.screenshot({ path: join(SHOTS, 'wishes-390.png'), fullPage: true });
    await s.open('#/integrations');
    await page.getByRole('article', { name: 'Claude professor' }).waitFor();
    assert.ok((await overflow(page)) <= 0, 'the integrations are wider than the window');
    await page.screenshot({ path: join(SHOTS, 'integrations-390.png'), fullPage: true });
    await s.open('#/integrations/authorize?request=req-demo');
    await page.getByText('quer acessar seus dados no Quillmark.', { exact: false }).waitFor();
    await page.screenshot({ path: join(SHOTS, 'consent-390.png'), fullPage: true });
  },
  { viewport: { width: 390, height: 844 } },
);
