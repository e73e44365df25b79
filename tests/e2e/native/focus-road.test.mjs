// The road of a focus session in the real program, driven as a user drives it: started on the
// Today page of "main", shown in the always-on-top window "focus", sealed from the widget's
// "Registrar" (which brings "main" forward and cancels the end-of-focus alert), and left behind
// by a sign-out in a widget that then says no session runs and closes itself.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdir, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { scenario, DEMO_USER, waitFor, By, until, WAIT_MS } from './harness.mjs';
import { OUTPUT_ROOT } from '../support/evidence.mjs';
import { FOCUS_TASK, focusBoard } from '../support/focus-board.mjs';
import { byRole, byText } from './roles.mjs';

const TASK = FOCUS_TASK;
const CHIP = byRole('button', { description: 'Sessão de foco em curso: abrir o painel' });
const WIDGET_STATUS = byRole('status', /^Sessão de foco/);
const SCREEN = { width: 1920, height: 1080 };
const MIN = 60_000;

// Records, in the current page, every host call it makes (with the host's reply) and every host
// event it receives. The page's requests and the relay's answers are DOM events, so a listener of
// the test sees them as the page's own shell module does. `at` is the real clock.
const RECORD_HOST_TRAFFIC = `
  if (!window.__e2eHost) {
    const realNow = Date.now.bind(Date);
    const log = (window.__e2eHost = { calls: [], events: [], realNow });
    const parse = (e) => { try { return JSON.parse(e.detail); } catch { return null; } };
    window.addEventListener('quillmark:invoke', (e) => {
      const r = parse(e);
      if (r) log.calls.push({ id: r.id, cmd: r.cmd, args: r.args, at: realNow() });
    });
    window.addEventListener('quillmark:reply', (e) => {
      const r = parse(e);
      const call = r && log.calls.find((c) => c.id === r.id);
      if (call) Object.assign(call, { reply: r.ok ? { ok: true, value: r.value } : { ok: false, error: r.error }, answeredAt: realNow() });
    });
    window.addEventListener('quillmark:event', (e) => {
      const r = parse(e);
      if (r) log.events.push({ ...r, at: realNow() });
    });
  }`;

const hostCalls = async (app, cmd) => (await app.driver.executeScript('return window.__e2eHost.calls')).filter((c) => c.cmd === cmd);
const hostEvents = async (app, event) => (await app.driver.executeScript('return window.__e2eHost.events')).filter((e) => e.event === event);

// Waits for the element `locator` finds (inside `within` when given) to show.
async function find(app, locator, what, within) {
  const element = await app.driver.wait(
    within ? async () => (await within.findElements(locator))[0] : until.elementLocated(locator), WAIT_MS, `no ${what}`);
  await app.driver.wait(until.elementIsVisible(element), WAIT_MS, `${what} is not shown`);
  return element;
}

const click = async (app, locator, what, within) => (await find(app, locator, what, within)).click();

// Signed in as the demo account, on the Today page, recording the page's host traffic.
async function signedIn(s) {
  await s.service.seed({ boards: { [DEMO_USER.user_id]: focusBoard() } });
  const app = await s.launch();
  await app.signIn(DEMO_USER);
  await app.driver.executeScript(RECORD_HOST_TRAFFIC);
  return app;
}

// On the Today page: the next step's "Iniciar Sessão de foco", five minutes, timer only. The
// host traffic recorded so far (the signed-in shell's first calls) is dropped.
async function startFiveMinutes(app) {
  await app.driver.executeScript('window.__e2eHost.calls.length = 0; window.__e2eHost.events.length = 0;');
  await click(app, byRole('button', /Iniciar Sessão de foco/), 'button "Iniciar Sessão de foco"');
  const dialog = await find(app, byRole('dialog', '[ INICIAR FOCO ]'), 'start dialog');
  await find(app, byText(TASK), 'task in the start dialog', dialog);
  await click(app, byRole('button', /^5′/), 'five-minute button', dialog);
  await click(app, byRole('button', /Só o cronômetro/), 'button "Só o cronômetro"', dialog);
  await find(app, CHIP, 'header chip of the running session');
}

// Waits until the program has exactly the windows named, and leaves the driver in "main".
async function waitWindows(app, labels, what) {
  const windows = await waitFor(what, async () => {
    const now = await app.windows();
    return Object.keys(now).sort().join() === [...labels].sort().join() && now;
  }, { timeoutMs: WAIT_MS });
  await app.driver.switchTo().window(windows.main);
  return windows;
}

const mainShown = (app) => app.driver.executeScript("return { visible: document.visibilityState === 'visible', focused: document.hasFocus() }");

async function widgetLabel(app) {
  return (await find(app, WIDGET_STATUS, 'widget status')).getAttribute('aria-label');
}

async function completeRequests(s) {
  return (await s.service.requests())
    .filter((r) => /\/game\/pomodoro\/(start|complete|abort)$|\/board\/cards\//.test(r.path))
    .map((r) => [r.path.replace(/^\/api\/v1/, ''), r.body]);
}

// The colour of one pixel of a PNG, as ImageMagick names it ("srgb(0,0,0)").
const pixel = (file, x, y) => execFileSync('convert', [file, '-format', `%[pixel:p{${x},${y}}]`, 'info:'], { encoding: 'utf8' });

// Where the scenario's pictures go: test-output/screenshots/, kept whether it passes or not.
async function shotPath(name) {
  const dir = join(OUTPUT_ROOT, 'screenshots');
  await mkdir(dir, { recursive: true });
  return join(dir, name);
}

scenario('a started focus session opens the widget window with the task, and main shows the chip', async (s) => {
  const app = await signedIn(s);
  await startFiveMinutes(app);
  assert.deepEqual(await completeRequests(s), [['/game/pomodoro/start', { card_id: 'c-3', planned_minutes: 5 }]]);

  const windows = await waitWindows(app, ['main', 'focus'], 'the window "focus" beside "main"');
  assert.match(await (await find(app, CHIP, 'header chip')).getAttribute('textContent'), new RegExp(`^FOCO${TASK}0[45]:\\d\\d$`));

  await app.driver.switchTo().window(windows.focus);
  await app.waitRendered();
  assert.match(await widgetLabel(app), new RegExp(`^Sessão de foco: ${TASK}, 0[45]:\\d\\d$`));
  await find(app, byText('FOCO'), 'widget mark "FOCO"');
  await find(app, byRole('button', TASK), 'widget button with the task');
  await find(app, byRole('button', 'Registrar'), 'widget button "Registrar"');
  await find(app, byRole('button', 'Cancelar a sessão de foco'), 'widget button that cancels the session');

  // A 460 by 64 window 16 pixels from the right edge and 12 from the top of the screen.
  const rect = await app.driver.manage().window().getRect();
  assert.deepEqual(rect, { x: SCREEN.width - 16 - 460, y: 12, width: 460, height: 64 });

  // Pictures of both windows and of the whole screen, for a person to look at. Around its card
  // the widget draws nothing: there the screen shows what lies behind the window (the bare
  // screen, beside the window on its left).
  const screenShot = await shotPath('native-focus-screen.png');
  assert.ok(s.desktop.screenshot(screenShot), 'the X screen was captured');
  const behind = pixel(screenShot, rect.x - 8, rect.y + 32);
  const around = { 'top left': [1, 1], 'top middle': [230, 1], 'top right': [458, 1], 'left middle': [1, 32], 'bottom right': [458, 62] };
  for (const [where, [dx, dy]] of Object.entries(around)) {
    assert.equal(pixel(screenShot, rect.x + dx, rect.y + dy), behind, `the widget paints its surround (${where})`);
  }
  await writeFile(await shotPath('native-focus-widget.png'), Buffer.from(await app.driver.takeScreenshot(), 'base64'));
  await app.driver.switchTo().window(windows.main);
  await writeFile(await shotPath('native-focus-main.png'), Buffer.from(await app.driver.takeScreenshot(), 'base64'));
});

scenario('"Registrar" in the widget seals the session in main, closes the widget and cancels the alert', async (s) => {
  const app = await signedIn(s);
  // The page's clock runs behind so that the session it starts is due 20 seconds from now: the
  // host's real alert would then come within the scenario unless sealing cancels it.
  const lead = 20_000;
  await app.driver.executeScript(`const realNow = window.__e2eHost.realNow; Date.now = () => realNow() - ${5 * MIN - lead};`);
  await startFiveMinutes(app);

  const [scheduled] = await waitFor('the alert to be scheduled', async () => {
    const calls = await hostCalls(app, 'schedule_focus');
    return calls.some((c) => c.reply) && calls;
  }, { timeoutMs: WAIT_MS });
  assert.deepEqual(scheduled.reply, { ok: true, value: null });
  const deadline = scheduled.args.deadline;
  assert.ok(deadline > scheduled.at && deadline <= scheduled.at + lead, `the alert is due within ${lead} ms: ${JSON.stringify(scheduled)}`);

  const windows = await waitWindows(app, ['main', 'focus'], 'the window "focus"');
  // The user puts "main" away; the widget stays on top.
  await app.driver.manage().window().minimize();
  assert.deepEqual(await mainShown(app), { visible: false, focused: false });
  await app.driver.switchTo().window(windows.focus);
  await app.waitRendered();
  await find(app, byText('FOCO'), 'widget mark "FOCO"');
  await click(app, byRole('button', 'Registrar'), 'widget button "Registrar"');

  // "main" comes back, shown and with the input focus, and asks what to do with the task.
  await app.driver.switchTo().window(windows.main);
  await waitFor('"main" to come forward', async () => {
    const shown = await mainShown(app);
    return shown.visible && shown.focused;
  }, { timeoutMs: WAIT_MS });
  const question = await find(app, byRole('alertdialog', { description: 'Selado: +0min registrados na tarefa. Concluir a tarefa também (mover para Done)?' }), 'question after sealing');
  const sealedAt = await app.driver.executeScript('return window.__e2eHost.realNow()');
  assert.deepEqual((await hostEvents(app, 'focus-widget:action')).map((e) => e.payload), ['seal']);

  await click(app, byRole('button', 'Concluir tarefa'), 'button "Concluir tarefa"', question);
  await find(app, byText('Sessão de foco encerrada.'), 'notice that the session ended');
  assert.deepEqual(await completeRequests(s), [
    ['/game/pomodoro/start', { card_id: 'c-3', planned_minutes: 5 }],
    ['/game/pomodoro/complete', { card_id: 'c-3', logged_minutes: 0, move_to_done: false }],
    ['/board/cards/c-3/move', { list: 'Done' }],
  ]);

  await waitWindows(app, ['main'], 'the widget window to close');
  assert.equal((await app.driver.findElements(CHIP)).length, 0, 'no header chip after sealing');
  const schedules = await hostCalls(app, 'schedule_focus');
  assert.deepEqual(schedules.map((c) => [c.args.deadline, c.reply]), [
    [deadline, { ok: true, value: null }],
    [null, { ok: true, value: null }],
  ]);
  assert.ok(schedules[1].answeredAt < deadline, 'the alert was cancelled before it was due');
  const widgetCalls = await hostCalls(app, 'set_focus_widget');
  assert.deepEqual(widgetCalls.map((c) => [c.args.active, c.reply?.ok]), [[true, true], [false, true]]);

  // Past the deadline the host's timer has woken, found itself superseded and stayed silent.
  await new Promise((r) => setTimeout(r, Math.max(0, deadline - sealedAt) + 3000));
  assert.deepEqual(s.desktop.notifications(), []);
});

scenario('signing out leaves the widget open, saying no session runs, and "Fechar" closes it', async (s) => {
  const app = await signedIn(s);
  await startFiveMinutes(app);
  const windows = await waitWindows(app, ['main', 'focus'], 'the window "focus"');
  await app.driver.switchTo().window(windows.focus);
  await app.waitRendered();
  await find(app, byText('FOCO'), 'widget mark "FOCO"');

  await app.driver.switchTo().window(windows.main);
  await click(app, byRole('button', 'Sair'), 'button "Sair"');
  await app.waitSignInPage();
  assert.equal(await app.driver.executeScript("return localStorage.getItem('cacada_ativa_v1')"), null, 'the session record is purged');
  await waitFor('the alert to be cancelled', async () => (await hostCalls(app, 'schedule_focus')).at(-1)?.args.deadline === null, { timeoutMs: WAIT_MS });
  assert.deepEqual((await hostCalls(app, 'set_focus_widget')).map((c) => c.args.active), [true], 'sign-out leaves the widget window to the widget');

  await app.driver.switchTo().window(windows.focus);
  await find(app, byText('Sem sessão de foco em curso'), 'widget text "Sem sessão de foco em curso"');
  assert.equal(await app.driver.findElement(byRole('status')).getAttribute('aria-label'), 'Sem sessão de foco');
  assert.deepEqual(Object.keys(await app.windows()).sort(), ['focus', 'main'], 'the widget is still open');

  // The window closes under the click, which may then report that it has no window left.
  await (await find(app, byRole('button', 'Fechar'), 'widget button "Fechar"')).click().catch(() => undefined);
  await waitFor('the widget to close', async () => (await app.driver.getAllWindowHandles()).length === 1, { timeoutMs: WAIT_MS });
  await app.driver.switchTo().window(windows.main);
  assert.deepEqual(Object.keys(await app.windows()), ['main']);
  await app.waitSignInPage();
});

scenario('the widget\'s task opens the session panel in main, and its cancel button aborts the session there', async (s) => {
  const app = await signedIn(s);
  await startFiveMinutes(app);
  const windows = await waitWindows(app, ['main', 'focus'], 'the window "focus"');
  // "main" is put away first: the task's "open" brings it back restored, shown and focused.
  await app.driver.switchTo().window(windows.main);
  await app.driver.manage().window().minimize();
  assert.deepEqual(await mainShown(app), { visible: false, focused: false });
  await app.driver.switchTo().window(windows.focus);
  await app.waitRendered();
  await click(app, byRole('button', TASK), 'widget button with the task');
  await app.driver.switchTo().window(windows.main);
  await find(app, byRole('dialog', '[ FOCO EM CURSO ]'), 'session panel');
  await waitFor('"main" to come forward with the focus', async () => {
    const shown = await mainShown(app);
    return shown.visible && shown.focused;
  }, { timeoutMs: WAIT_MS });

  // The user puts "main" away, then cancels from the widget; "main" comes back to ask.
  await app.driver.manage().window().minimize();
  await app.driver.switchTo().window(windows.focus);
  await click(app, byRole('button', 'Cancelar a sessão de foco'), 'widget button that cancels the session');
  await app.driver.switchTo().window(windows.main);
  const question = await find(app, byRole('alertdialog', { description: 'Cancelar sessão de foco e descartar 0min decorridos?' }), 'question before cancelling');
  await click(app, byRole('button', 'Cancelar'), 'button "Cancelar" of the question', question);
  await find(app, byText('Sessão de foco abortada: o tempo decorrido foi descartado.'), 'notice that the session was aborted');
  assert.deepEqual(await mainShown(app), { visible: true, focused: true });
  assert.deepEqual((await hostEvents(app, 'focus-widget:action')).map((e) => e.payload), ['open', 'abort']);

  await waitWindows(app, ['main'], 'the widget window to close');
  await waitFor('the abort to reach the service', async () => (await completeRequests(s)).length === 2, { timeoutMs: WAIT_MS });
  assert.deepEqual(await completeRequests(s), [
    ['/game/pomodoro/start', { card_id: 'c-3', planned_minutes: 5 }],
    ['/game/pomodoro/abort', { card_id: 'c-3', card_name: `(8) ${TASK}`, planned_minutes: 5, elapsed_minutes: 0 }],
  ]);
  assert.deepEqual((await hostCalls(app, 'schedule_focus')).map((c) => c.args.deadline === null), [false, true]);
  assert.equal(await app.driver.executeScript("return localStorage.getItem('cacada_ativa_v1')"), null);
});
