// The assistant's main road in Chromium as the demo account: a quick prompt streams its reply
// with a tool call, a write tool opens the board, and conversations survive a reload.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { OUTPUT_ROOT, scenario, waitFor } from './harness.mjs';

const SHOTS = `${OUTPUT_ROOT}/screenshots/assistant`;
mkdirSync(SHOTS, { recursive: true });

async function openAssistant(s) {
  await s.service.reset({ demo: true });
  await s.startSignedInAs();
  await s.page.goto(`${s.origin}/#/architect`);
  await s.page.getByText('Pronto para conversar').waitFor();
}

const reply = (s) => s.page.locator('[data-message="assistant"]').last();

scenario('a quick prompt streams a tool call and its reply; a write tool opens the board', async (s) => {
  await openAssistant(s);
  await s.page.getByText('online', { exact: true }).waitFor();
  await s.page.getByRole('button', { name: 'Resumo do board' }).click();

  // Streaming: the stop button, then the read tool's card and the reply text.
  await s.page.getByRole('button', { name: 'Parar' }).waitFor();
  await reply(s).locator('[data-tool="view_board"]').waitFor();
  await reply(s).getByText(/tarefas abertas/).first().waitFor();
  await s.page.getByRole('button', { name: 'Enviar' }).waitFor();
  await reply(s).getByText('🧠 Detalhes da resposta').waitFor();

  const runs = (await s.serviceRequests()).filter((r) => r.path === '/api/v1/chat/agui');
  assert.equal(runs.length, 1);
  assert.deepEqual(runs[0].body.messages.map((m) => m.content), ['Resumo do board']);
  await s.screenshot(`${SHOTS}/assistant-1280.png`);

  await s.page.getByRole('button', { name: 'Extrai tarefas das reuniões' }).click();
  // The finished card, not the chip shown while the tool runs (which carries no tone).
  const write = reply(s).locator('[data-tool="scan_meetings_for_cards"][data-tool-group="write"]');
  await write.waitFor();
  assert.equal(await write.getAttribute('data-tone'), 'ok');
  await s.page.getByRole('button', { name: 'Enviar' }).waitFor();
  await write.getByRole('button', { name: 'Abrir Tarefas' }).click();
  await waitFor('the board route', async () => (await s.page.evaluate(() => location.hash)) === '#/board');
});

scenario('conversations are renamed, deleted and survive a reload', async (s) => {
  await openAssistant(s);
  const nav = s.page.getByRole('navigation', { name: 'Conversas' });
  await nav.getByRole('button', { name: 'Nova conversa', exact: true }).click();
  await s.page.getByRole('textbox', { name: 'Mensagem' }).fill('Quero estudar termodinâmica');
  await s.page.getByRole('textbox', { name: 'Mensagem' }).press('Enter');
  await reply(s).getByText(/Por onde prefere começar/).waitFor();

  // The new conversation takes its automatic title after the first reply.
  const item = nav.locator('li[data-conversation]').filter({ hasText: 'Quero estudar termodinâmica' });
  await item.waitFor();
  await item.hover();
  await item.getByRole('button', { name: 'Renomear' }).click();
  await nav.getByLabel('Novo título').fill('Física térmica');
  await nav.getByLabel('Novo título').press('Enter');
  await nav.getByText('Física térmica').waitFor();

  await s.page.reload();
  await nav.getByText('Física térmica').waitFor();
  await reply(s).getByText(/Por onde prefere começar/).waitFor();

  const other = nav.locator('li[data-conversation]').filter({ hasText: 'Nova conversa' });
  await other.hover();
  await other.getByRole('button', { name: 'Apagar conversa' }).click();
  await s.page.getByRole('button', { name: 'Apagar', exact: true }).click();
  await waitFor('the deleted conversation to go', async () => (await nav.locator('li[data-conversation]').count()) === 2);
  const stored = JSON.parse(await s.page.evaluate(() => localStorage.getItem('arquiteto_sessions_v1')));
  assert.deepEqual(stored.map((x) => x.title).sort(), ['Física térmica', '📌 Geral']);
});

scenario(
  'on a phone the list opens as a drawer',
  async (s) => {
    await openAssistant(s);
    await s.page.getByRole('button', { name: 'Status' }).click();
    await reply(s).getByText(/sequência já chega/).waitFor();
    await s.page.getByRole('button', { name: 'Enviar' }).waitFor();
    await s.screenshot(`${SHOTS}/assistant-390.png`);
    await s.page.getByRole('button', { name: 'Conversas' }).click();
    await s.page.getByRole('navigation', { name: 'Conversas' }).getByText('📌 Geral').waitFor();
    await s.screenshot(`${SHOTS}/assistant-390-drawer.png`);
  },
  { viewport: { width: 390, height: 844 } },
);

scenario('"Com orientação" on Today opens a guided conversation that streams its plan', async (s) => {
  await s.service.reset({ demo: true });
  await s.startSignedInAs();
  await s.page.getByRole('button', { name: /Iniciar Sessão de foco/ }).first().click();
  const dialog = s.page.getByRole('dialog', { name: '[ INICIAR FOCO ]' });
  await dialog.getByRole('button', { name: /^5′/ }).click();
  await dialog.getByRole('button', { name: /Com orientação/ }).click();
  await waitFor('the assistant route', async () => (await s.page.evaluate(() => location.hash)) === '#/architect');
  const nav = s.page.getByRole('navigation', { name: 'Conversas' });
  await nav.getByText(/^⚔ /).waitFor();
  await reply(s).getByText(/pelos próximos 5 minutos/).waitFor();
  await s.page.getByText('Sessão de foco', { exact: true }).waitFor();
  const runs = (await s.serviceRequests()).filter((r) => r.path === '/api/v1/chat/agui');
  assert.equal(runs.length, 1);
  assert.deepEqual(runs[0].query, { mestre: '1' });
  assert.match(runs[0].body.messages[0].content, /^SESSÃO GUIADA INICIADA: 5 min\nCard: /);
});

scenario('the platform panel connects a pasted cookie line and keeps it nowhere', async (s) => {
  const secret = 'pastedValue0123456789';
  await openAssistant(s);
  await s.page.getByRole('button', { name: 'Conectar sessão' }).click();
  await s.page.getByLabel('d2lSessionVal', { exact: true }).fill(`d2lSessionVal=${secret}; d2lSecureSessionVal=otherValue987654`);
  await s.page.getByRole('button', { name: 'Conectar', exact: true }).click();
  await s.page.getByText('✅ Conectado como Demo Quillmark.').waitFor();
  await s.page.getByText('sessão ativa: Demo Quillmark').waitFor();
  const storage = JSON.stringify(await s.webStorage());
  assert.ok(!storage.includes(secret));
  assert.ok(!JSON.stringify(await s.serviceRequests()).includes(secret));
  assert.ok(!s.console.join('\n').includes(secret));
});
