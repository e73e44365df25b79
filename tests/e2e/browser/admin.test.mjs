// The staff console as the staff account: a customer is found, suspended and removed with the
// e-mail typed, a trace is read with its contents, a draft is tested and published, and the audit
// log is paged to its end; nothing of it lands in web storage. The demo account sees only the
// no-access card. Screenshots at 1280 and 390 pixels wide under test-output/screenshots/.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { scenario, waitFor, DEMO_USER, OUTPUT_ROOT } from './harness.mjs';

const STAFF = { email: 'staff@quillmark.app' };
const SHOTS = join(OUTPUT_ROOT, 'screenshots');
const overflow = (page) => page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
const requestsTo = async (s, method, pattern) => (await s.serviceRequests()).filter((r) => r.method === method && pattern.test(r.path));

async function openConsole(s, user = STAFF) {
  await s.service.reset({ demo: true });
  await s.startSignedInAs(user);
  await s.open('#/admin');
  await mkdir(SHOTS, { recursive: true });
}

async function shoot(s, name) {
  await s.page.screenshot({ path: join(SHOTS, `${name}.png`), fullPage: true });
  assert.ok((await overflow(s.page)) <= 0, `${name} scrolls sideways`);
}

async function assertNoAdminData(s) {
  const stored = JSON.stringify(await s.webStorage());
  for (const needle of ['exemplo.com.br', 'tr-0001', 'study-router', '/admin/', 'Conta suspensa']) {
    assert.ok(!stored.includes(needle), `web storage holds ${needle}`);
  }
}

scenario('staff finds a customer, suspends the account and removes it with the e-mail', async (s) => {
  const page = s.page;
  await openConsole(s);
  await page.getByText('65 clientes').waitFor();
  await shoot(s, 'admin-customers-1280');

  await page.getByRole('textbox', { name: 'Buscar clientes' }).fill('felipe.ferreira1@');
  await page.getByRole('search').getByRole('button', { name: 'Buscar' }).click();
  await page.getByText('1 clientes').waitFor();
  await page.getByRole('button', { name: /Felipe Ferreira/ }).click();
  const card = page.getByRole('region', { name: 'Felipe Ferreira' });
  await card.getByText('Operações recentes').click();
  await card.getByText('Ativa', { exact: true }).waitFor();

  await card.getByRole('button', { name: 'Suspender' }).click();
  const dialog = page.getByRole('dialog', { name: 'Confirmar ação administrativa' });
  await dialog.getByRole('textbox', { name: 'Motivo' }).fill('Uso indevido relatado pelo suporte');
  await shoot(s, 'admin-dialog-1280');
  await dialog.getByRole('button', { name: 'Confirmar' }).click();
  await card.getByText('Suspensa', { exact: true }).waitFor();
  await card.getByRole('button', { name: 'Reativar' }).waitFor();
  assert.deepEqual((await requestsTo(s, 'PATCH', /\/admin\/customers\/u-cli-001\/status$/)).map((r) => r.body), [
    { reason: 'Uso indevido relatado pelo suporte', status: 'suspended' },
  ]);
  await shoot(s, 'admin-customer-1280');

  await card.getByRole('button', { name: 'Remover conta' }).click();
  await dialog.getByRole('textbox', { name: 'Motivo' }).fill('Pedido do cliente');
  const confirm = dialog.getByRole('button', { name: 'Confirmar' });
  assert.equal(await confirm.isDisabled(), true);
  await dialog.getByRole('textbox', { name: 'Digite o e-mail do cliente' }).fill('felipe.ferreira1@exemplo.com.br');
  await confirm.click();
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached', timeout: 15_000 });
  await page.getByText('0 clientes').waitFor();
  assert.ok((await requestsTo(s, 'GET', /\/teaching\/jobs\//)).length >= 2);
  await assertNoAdminData(s);
  assert.deepEqual(s.host.violations, []);
});

scenario('staff reads a trace with its contents and pages the audit log to its end', async (s) => {
  const page = s.page;
  await openConsole(s);
  await page.getByRole('button', { name: 'Tracings' }).click();
  await page.getByText(/^Nesta página: \d+ execuções · custos conhecidos: US\$/).waitFor();
  await shoot(s, 'admin-traces-1280');
  await page.getByRole('button', { name: /^study-router/ }).first().click();
  const detail = page.getByRole('region', { name: 'study-router' });
  await detail.getByRole('img', { name: /^Etapa planejar, 0\.90 segundos$/ }).waitFor();
  assert.equal(await detail.getByText('Entrada e saída').count(), 0);
  await detail.getByRole('button', { name: 'Ver conteúdo (auditado)' }).click();
  await detail.getByText('Entrada e saída').first().click();
  await detail.getByText('"pergunta": "Por que a derivada de x² é 2x?"', { exact: false }).waitFor();
  await shoot(s, 'admin-trace-1280');

  await page.getByRole('button', { name: 'Auditoria' }).click();
  await page.getByText('Conteúdo de trace visualizado').first().waitFor();
  const next = page.getByRole('button', { name: 'Próxima' });
  await next.click();
  await page.getByText('Página 2').waitFor();
  await next.click();
  await page.getByText('Página 3').waitFor();
  const pages = async () => (await requestsTo(s, 'GET', /\/admin\/audit$/)).map((r) => r.query.offset);
  await waitFor('the third page to be asked', async () => (await pages()).length === 3);
  assert.deepEqual(await pages(), ['0', '30', '60']);
  await page.getByText('Carregando…').waitFor({ state: 'detached' });
  assert.equal(await next.isDisabled(), true);
  await assertNoAdminData(s);
});

scenario('staff saves a draft, tests it and publishes it', async (s) => {
  const page = s.page;
  await openConsole(s);
  await page.getByRole('button', { name: 'Agentes' }).click();
  await page.getByRole('button', { name: /Roteador de estudo/ }).click();
  const editor = page.getByRole('region', { name: 'Roteador de estudo' });
  await editor.getByText('Versão 2').waitFor();
  await editor.getByRole('textbox', { name: 'Orientações adicionais' }).fill('Prefira respostas curtas e um exemplo.');
  await editor.getByRole('textbox', { name: 'Motivo' }).fill('Respostas mais diretas');
  await editor.getByRole('button', { name: 'Salvar rascunho' }).click();
  const draft = editor.getByRole('listitem').filter({ hasText: 'Versão 3' });
  await draft.getByText('gpt-4.1-mini · teste pendente').waitFor();
  assert.equal(await draft.getByRole('button', { name: 'Publicar / reverter' }).isDisabled(), true);
  await draft.getByRole('button', { name: 'Testar' }).click();
  await draft.getByText('gpt-4.1-mini · teste aprovado').waitFor({ timeout: 15_000 });
  await editor.getByRole('textbox', { name: 'Motivo' }).fill('Publicar respostas diretas');
  await draft.getByRole('button', { name: 'Publicar / reverter' }).click();
  await page.getByRole('button', { name: /Roteador de estudo/ }).getByText('gpt-4.1-mini · versão 3').waitFor();
  assert.deepEqual((await requestsTo(s, 'POST', /\/admin\/configs\/study-router\/activate$/)).map((r) => r.body), [
    { version: 3, reason: 'Publicar respostas diretas' },
  ]);
  await shoot(s, 'admin-agents-1280');

  await page.getByRole('button', { name: /Tutor aprofundado/ }).click();
  const deep = page.getByRole('region', { name: 'Tutor aprofundado' });
  await deep.getByRole('textbox', { name: 'Motivo' }).fill('Reverter para a versão aprovada');
  await deep.getByRole('listitem').filter({ hasText: 'Versão 1' }).getByRole('button', { name: 'Publicar / reverter' }).click();
  await page.getByRole('alert').getByText(/sincronização do rótulo no Langfuse está pendente/).waitFor();
  await assertNoAdminData(s);
});

scenario('a configuration named ".." shows on the error line and the console stays', async (s) => {
  const page = s.page;
  await openConsole(s);
  await page.getByText('65 clientes').waitFor();
  const strange = { name: '..', title: 'Configuração estranha', model: 'gpt-4.1', version: 1, layer: 'Estudo', editable: true, instructions: '' };
  const { configs } = (await s.service.control('GET', 'state')).admin;
  await s.service.control('POST', 'seed', { admin: { configs: [strange, ...configs] }, merge: true });
  await page.getByRole('button', { name: 'Agentes' }).click();
  await page.getByRole('button', { name: /Configuração estranha/ }).click();
  await page.getByRole('alert').getByText('Identificador inválido.').waitFor();
  await page.getByRole('heading', { name: 'Console' }).waitFor();
  await page.getByRole('button', { name: /Roteador de estudo/ }).click();
  await page.getByRole('region', { name: 'Roteador de estudo' }).getByText('Versão 2').waitFor();
  assert.deepEqual(await requestsTo(s, 'GET', /\/admin\/configs\/\.\./), []);
});

scenario('the console at 390 pixels wide', async (s) => {
  const page = s.page;
  await openConsole(s);
  await page.getByText('65 clientes').waitFor();
  await shoot(s, 'admin-customers-390');
  await page.getByRole('button', { name: /Felipe Ferreira/ }).click();
  await page.getByRole('region', { name: 'Felipe Ferreira' }).getByRole('button', { name: 'Remover conta' }).click();
  await page.getByRole('dialog', { name: 'Confirmar ação administrativa' }).waitFor();
  await shoot(s, 'admin-dialog-390');
  await page.keyboard.press('Escape');
  await page.getByRole('button', { name: 'Tracings' }).click();
  await page.getByText(/^Nesta página:/).waitFor();
  await shoot(s, 'admin-traces-390');
  await page.getByRole('button', { name: /^study-router/ }).first().click();
  await page.getByRole('button', { name: 'Ver conteúdo (auditado)' }).click();
  await page.getByText('Entrada e saída').first().click();
  await shoot(s, 'admin-trace-390');
  await page.getByRole('button', { name: 'Agentes' }).click();
  await page.getByRole('button', { name: /Voz do professor/ }).click();
  await page.getByRole('textbox', { name: 'Identificador da voz' }).waitFor();
  await shoot(s, 'admin-agents-390');
}, { viewport: { width: 390, height: 844 } });

scenario('the demo account sees the no-access card and nothing else of the console', async (s) => {
  const page = s.page;
  await openConsole(s, DEMO_USER);
  await page.getByText('Sua conta não tem acesso ao console administrativo.').waitFor();
  assert.equal(await page.getByRole('button', { name: 'Clientes' }).count(), 0);
  const asked = (await s.serviceRequests()).filter((r) => r.path.includes('/admin/')).map((r) => r.path);
  assert.ok(asked.every((p) => p.endsWith('/admin/access')), asked.join(', '));
  await shoot(s, 'admin-no-access-1280');
});

scenario('after the staff signs out, the demo account signs in on Today, not on the console', async (s) => {
  const page = s.page;
  await openConsole(s);
  await page.getByText('65 clientes').waitFor();
  await page.getByRole('navigation', { name: 'Navegação principal' }).getByRole('button', { name: 'Sair' }).click();
  await s.waitSignInPage();
  assert.equal(new URL(page.url()).hash, '#/game');
  assert.equal(await page.title(), 'Hoje: Quillmark');
  await s.signIn(DEMO_USER);
  await page.getByRole('region', { name: 'Hoje' }).waitFor();
  assert.equal(await page.getByText('Sua conta não tem acesso ao console administrativo.').count(), 0);
  assert.equal(await page.title(), 'Hoje: Quillmark');
});

scenario('with the keyboard alone, the focus follows the customer opened and its status change', async (s) => {
  const page = s.page;
  await openConsole(s);
  await page.getByRole('button', { name: /Felipe Ferreira/ }).first().focus();
  await page.keyboard.press('Enter');
  const card = page.getByRole('region', { name: 'Felipe Ferreira' });
  await waitFor('the focus on the customer\'s heading', () =>
    card.getByRole('heading', { name: 'Felipe Ferreira' }).evaluate((heading) => heading === document.activeElement),
  );
  await card.getByRole('button', { name: 'Suspender' }).focus();
  await page.keyboard.press('Enter');
  const dialog = page.getByRole('dialog', { name: 'Confirmar ação administrativa' });
  await page.keyboard.type('Uso indevido relatado pelo suporte');
  await dialog.getByRole('button', { name: 'Confirmar' }).focus();
  await page.keyboard.press('Enter');
  await card.getByRole('button', { name: 'Reativar' }).waitFor();
  await dialog.waitFor({ state: 'detached' });
  await waitFor('the focus on the card', () =>
    page.evaluate(() => document.activeElement !== document.body && document.activeElement?.closest('[aria-label="Felipe Ferreira"]') !== null),
  );
});
