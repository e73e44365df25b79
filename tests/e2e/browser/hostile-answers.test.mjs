// Answers and texts that a faulty or hostile service may send, in Chromium against the built page:
// an ok answer that is not JSON, a reply of 100k task lines, and a rejected token while the user
// is writing. Screenshots at 1280 and 390 pixels wide under test-output/screenshots/hostile/.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { DEMO_USER, OUTPUT_ROOT, scenario, waitFor } from './harness.mjs';

const SHOTS = `${OUTPUT_ROOT}/screenshots/hostile`;
mkdirSync(SHOTS, { recursive: true });

const HUGE_REPLY = Array.from({ length: 100_000 }, (_, i) => `- (3) Tarefa planejada ${i + 1} [To Do]`).join('\n');

function runStream(text) {
  const events = [
    { type: 'RUN_STARTED', threadId: 't', runId: 'r' },
    { type: 'TEXT_MESSAGE_START', messageId: 'm', role: 'assistant' },
    { type: 'TEXT_MESSAGE_CONTENT', messageId: 'm', delta: text },
    { type: 'TEXT_MESSAGE_CONTENT', messageId: 'm', delta: { not: 'text' } },
    { type: 'TEXT_MESSAGE_END', messageId: 'm' },
    { type: 'RUN_FINISHED', threadId: 't', runId: 'r' },
  ];
  return events.map((event) => `data: ${JSON.stringify(event)}\n\n`).join('');
}

for (const viewport of [{ width: 1280, height: 860 }, { width: 390, height: 844 }]) {
  scenario(
    `at ${viewport.width} px an ok answer that is not JSON shows the page's error, not the engine's`,
    async (s) => {
      await s.service.reset({ demo: true });
      // A proxy in the way answers its own HTML page with status 200.
      await s.page.route('**/api/v1/board', (route) => route.fulfill({ status: 200, contentType: 'text/html', body: '<html><body>AAAA Bad Gateway</body></html>' }));
      await s.startSignedInAs();
      await s.open('#/board');
      await s.page.getByText('Resposta inválida do serviço.').first().waitFor();
      const text = await s.page.locator('main').innerText();
      assert.doesNotMatch(text, /JSON|Unexpected|token/i);
      await s.screenshot(`${SHOTS}/invalid-answer-${viewport.width}.png`);
    },
    { viewport },
  );

  scenario(
    `at ${viewport.width} px a reply of 100k task lines draws in parts, is stored cut, and the page keeps answering`,
    async (s) => {
      await s.service.reset({ demo: true });
      await s.page.route('**/api/v1/chat/agui', (route) => route.fulfill({ status: 200, contentType: 'text/event-stream', body: runStream(HUGE_REPLY) }));
      await s.startSignedInAs();
      await s.open('#/architect');
      await s.page.getByRole('textbox', { name: 'Mensagem' }).fill('liste tudo');
      await s.page.getByRole('textbox', { name: 'Mensagem' }).press('Enter');
      const reply = s.page.locator('[data-message="assistant"]').last();
      await reply.getByText('Tarefa planejada 1', { exact: true }).waitFor();
      await s.page.getByRole('button', { name: 'Enviar' }).waitFor();
      assert.equal(await reply.getByRole('listitem').count(), 50);
      assert.ok(!(await reply.innerText()).includes('[object Object]'));
      await reply.getByRole('button', { name: 'Mostrar mais' }).first().click();
      assert.equal(await reply.getByRole('listitem').count(), 100);
      // The page answers at once, and what it stored is the cut reply.
      assert.equal(await s.page.evaluate(() => 1 + 1), 2);
      const stored = (await s.webStorage()).filter(([, key]) => key.startsWith('arquiteto_chat_v1:'));
      const messages = stored.flatMap(([, , value]) => JSON.parse(value));
      const kept = messages.find((m) => m.role === 'assistant');
      assert.ok(kept.content.length < 21_000, `stored ${kept.content.length} characters`);
      assert.match(kept.content, /mensagem cortada/);
      await s.screenshot(`${SHOTS}/huge-reply-${viewport.width}.png`);
    },
    { viewport },
  );
}

scenario('a rejected token keeps the note being written for the same user', async (s) => {
  await s.service.reset({ demo: true });
  await s.startSignedInAs();
  await s.open('#/notes');
  await s.page.getByRole('button', { name: 'Nova nota' }).click();
  await s.page.getByLabel('Conteúdo', { exact: true }).fill('Ideia pela metade sobre entropia');

  // The next read is refused: the session expired on the service.
  await s.page.route('**/api/v1/notes**', (route) => route.fulfill({ status: 401, contentType: 'application/json', body: '{"detail":"expired"}' }));
  await s.page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await s.waitSignInPage();
  await s.page.unroute('**/api/v1/notes**');
  const kept = (await s.webStorage()).filter(([, key]) => key.startsWith('qm:draft:'));
  assert.equal(kept.length, 1, JSON.stringify(kept.map(([, key]) => key)));

  await s.signIn(DEMO_USER);
  await s.open('#/notes');
  await waitFor('the kept note', async () => (await s.page.getByLabel('Conteúdo', { exact: true }).inputValue().catch(() => '')) === 'Ideia pela metade sobre entropia');
  await s.screenshot(`${SHOTS}/kept-note-1280.png`);
});
