// The road of a focus session in Chromium: the main page and the widget's page side by side in one
// browser context (they share web storage as the two webviews do), the host's relay scripted so
// that a widget button comes back to the main page as "focus-widget:action", the way the host
// passes it on.
import assert from 'node:assert/strict';
import { scenario, waitFor, WAIT_MS } from './harness.mjs';
import { focusBoard } from '../support/focus-board.mjs';

const HUNT_KEY = 'cacada_ativa_v1';
const MIN = 60_000;

const storedHunt = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? 'null'), HUNT_KEY);

// Starts a five-minute session on the Today page's next step (the card in Doing).
async function startFiveMinutes(s) {
  await s.page.getByRole('button', { name: /Iniciar Sessão de foco/ }).first().click();
  const dialog = s.page.getByRole('dialog', { name: '[ INICIAR FOCO ]' });
  await dialog.getByText('Lista de exercícios de física').waitFor();
  await dialog.getByRole('button', { name: /^5′/ }).click();
  await dialog.getByRole('button', { name: /Só o cronômetro/ }).click();
  await s.page.getByTitle('Sessão de foco em curso: abrir o painel').waitFor();
}

// The page of the window "focus": the same build, marked before its scripts run.
async function openWidget(s) {
  const widget = await s.context.newPage();
  await widget.setViewportSize({ width: 460, height: 64 });
  await widget.addInitScript(() => {
    window.__QUILLMARK_WINDOW__ = 'focus';
  });
  await widget.goto(`${s.origin}/`);
  await widget.getByRole('status').waitFor();
  return widget;
}

// What the host does with a widget button: "hide" closes the widget, the rest reaches "main".
function passWidgetActionsOn(s) {
  s.host.answer('focus_widget_action', async ({ action }) => {
    if (action !== 'hide') await s.host.emit(s.page, 'focus-widget:action', action);
    return { ok: true, value: null };
  });
}

scenario('a focus session starts, shows in the widget, is sealed from it and the card moves to Done', async (s) => {
  await s.service.seed({ boards: { 'u-demo': focusBoard() } });
  passWidgetActionsOn(s);
  await s.startSignedInAs();
  await startFiveMinutes(s);

  const hunt = await storedHunt(s.page);
  assert.deepEqual(
    { ...hunt, startedAt: typeof hunt.startedAt },
    { cardId: 'c-3', cardName: '(8) Lista de exercícios de física', plannedMinutes: 5, startedAt: 'number', url: 'https://exemplo.test/fisica' },
  );
  const starts = (await s.serviceRequests()).filter((r) => r.path.endsWith('/game/pomodoro/start'));
  assert.deepEqual(starts.map((r) => r.body), [{ card_id: 'c-3', planned_minutes: 5 }]);
  await waitFor('the alert and the widget to be asked for', () => {
    const schedule = s.nativeCalls('schedule_focus').at(-1);
    const widget = s.nativeCalls('set_focus_widget').at(-1);
    return schedule?.args.deadline === hunt.startedAt + 5 * MIN && widget?.args.active === true;
  }, { timeoutMs: WAIT_MS });

  const widget = await openWidget(s);
  const pill = widget.getByRole('status');
  assert.match(await pill.getAttribute('aria-label'), /^Sessão de foco: Lista de exercícios de física, 0[45]:\d\d$/);
  await widget.getByText('FOCO', { exact: true }).waitFor();

  await widget.getByRole('button', { name: 'Registrar' }).click();
  const question = s.page.getByRole('alertdialog');
  await question.getByText('Selado: +0min registrados na tarefa. Concluir a tarefa também (mover para Done)?').waitFor();
  await question.getByRole('button', { name: 'Concluir tarefa' }).click();
  await s.page.getByText('Sessão de foco encerrada.', { exact: true }).waitFor();

  const road = (await s.serviceRequests())
    .filter((r) => /\/game\/pomodoro\/(complete|abort)|\/board\/cards\//.test(r.path))
    .map((r) => [r.path.replace(/^\/api\/v1/, ''), r.body]);
  assert.deepEqual(road, [
    ['/game/pomodoro/complete', { card_id: 'c-3', logged_minutes: 0, move_to_done: false }],
    ['/board/cards/c-3/move', { list: 'Done' }],
  ]);
  assert.equal(await storedHunt(s.page), null);
  await waitFor('the alert to be cancelled and the widget closed', () => {
    return s.nativeCalls('schedule_focus').at(-1)?.args.deadline === null && s.nativeCalls('set_focus_widget').at(-1)?.args.active === false;
  }, { timeoutMs: WAIT_MS });
  assert.equal(await s.page.getByTitle('Sessão de foco em curso: abrir o painel').count(), 0);

  // The widget hears the cleared record at once and offers to close itself.
  await widget.getByText('Sem sessão de foco em curso').waitFor();
  await widget.getByRole('button', { name: 'Fechar' }).click();
  await waitFor('the widget to ask to be hidden', () => s.nativeCalls('focus_widget_action').at(-1)?.args.action === 'hide', { timeoutMs: WAIT_MS });
  assert.deepEqual(s.nativeCalls('focus_widget_action').map((c) => c.args.action), ['seal', 'hide']);
});

scenario('the widget\'s "open" and "abort" act on the main page; an expired session reads EXPIROU', async (s) => {
  await s.service.seed({ boards: { 'u-demo': focusBoard() } });
  passWidgetActionsOn(s);
  await s.startSignedInAs();
  await startFiveMinutes(s);
  const widget = await openWidget(s);

  await widget.getByRole('button', { name: 'Lista de exercícios de física' }).click();
  await s.page.getByRole('dialog', { name: '[ FOCO EM CURSO ]' }).waitFor();
  await s.page.keyboard.press('Escape');

  await widget.getByRole('button', { name: 'Cancelar a sessão de foco' }).click();
  const question = s.page.getByRole('alertdialog');
  await question.getByText(/^Cancelar sessão de foco e descartar \d+min decorridos\?$/).waitFor();
  await question.getByRole('button', { name: 'Cancelar', exact: true }).click();
  await s.page.getByText('Sessão de foco abortada: o tempo decorrido foi descartado.').waitFor();
  await widget.getByText('Sem sessão de foco em curso').waitFor();
  // The abort goes out without the page waiting for it: wait for it at the service.
  const aborts = await waitFor('the abort to reach the service', async () => {
    const sent = (await s.serviceRequests()).filter((r) => r.path.endsWith('/game/pomodoro/abort'));
    return sent.length > 0 && sent;
  }, { timeoutMs: WAIT_MS });
  assert.deepEqual(aborts.map((r) => ({ ...r.body, elapsed_minutes: typeof r.body.elapsed_minutes })), [
    { card_id: 'c-3', card_name: '(8) Lista de exercícios de física', planned_minutes: 5, elapsed_minutes: 'number' },
  ]);

  // A record that another window wrote, already past its planned time.
  await s.page.evaluate(([key, record]) => localStorage.setItem(key, JSON.stringify(record)), [
    HUNT_KEY,
    { cardId: 'c-1', cardName: '(5) Revisar capítulo 3 de cálculo', plannedMinutes: 15, startedAt: Date.now() - 16 * MIN, url: '' },
  ]);
  await widget.getByText('EXPIROU').waitFor();
  assert.match(await widget.getByRole('status').getAttribute('aria-label'), /^Sessão de foco: Revisar capítulo 3 de cálculo, \+01:\d\d$/);
});

scenario('signing out cancels the alert and leaves the widget saying that no session runs', async (s) => {
  await s.service.seed({ boards: { 'u-demo': focusBoard() } });
  await s.startSignedInAs();
  await startFiveMinutes(s);
  const widget = await openWidget(s);
  await widget.getByText('FOCO', { exact: true }).waitFor();
  const widgetCalls = s.nativeCalls('set_focus_widget').length;

  await s.page.getByRole('button', { name: 'Sair' }).first().click();
  await s.waitSignInPage();
  await widget.getByText('Sem sessão de foco em curso').waitFor();
  assert.equal(await storedHunt(s.page), null);
  assert.equal(s.nativeCalls('schedule_focus').at(-1)?.args.deadline, null);
  assert.equal(s.nativeCalls('set_focus_widget').length, widgetCalls, 'sign-out leaves the widget window to the widget');
  await widget.getByRole('button', { name: 'Fechar' }).waitFor();
});
