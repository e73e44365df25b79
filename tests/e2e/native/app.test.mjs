// The real program under WebKitWebDriver: start-up, the vault across a restart, the focus
// window's grants, external links, the end-of-focus notification.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { scenario, DEMO_USER, VERSION, EXECUTABLE, waitFor, By, until, WAIT_MS } from './harness.mjs';
import { byRole } from './roles.mjs';

function assertNoToken(entries, token) {
  for (const [area, key, value] of entries) {
    assert.ok(!String(value).includes(token) && !key.includes(token), `the token is in ${area}["${key}"]`);
  }
}

async function storedSession(app) {
  const reply = await app.invoke('read_session');
  assert.equal(reply.ok, true, `read_session from "main" answered ${JSON.stringify(reply)}`);
  return reply.value === null ? null : JSON.parse(reply.value);
}

scenario('the program starts on the sign-in page with the version footer', async (s) => {
  const app = await s.launch();
  const caps = await app.driver.getCapabilities();
  assert.equal(caps.get('browserName'), 'Quillmark');
  assert.equal(caps.get('browserVersion'), VERSION);
  assert.match(await app.driver.getCurrentUrl(), /^[a-z][a-z0-9+.-]*:\/\/localhost\//);
  await app.waitSignInPage();
  const footer = await app.driver.findElement(By.css("footer[aria-label='Versão do aplicativo']"));
  assert.match(await footer.getText(), new RegExp(`v${VERSION.replace(/\./g, '\\.')}`));
  assert.equal(await app.driver.getTitle(), 'Hoje: Quillmark');
  // The webview speaks the interface's language whatever the desktop's locale, so its own date
  // fields and validation texts follow the interface.
  assert.deepEqual(await app.driver.executeScript('return [navigator.language, new Intl.DateTimeFormat().resolvedOptions().locale]'), ['pt-BR', 'pt-BR']);
  // Nothing stored yet, and the page found nothing to complain about.
  assert.equal(await storedSession(app), null);
  assert.doesNotMatch(s.output, /Refused to|Content Security Policy/i);
  assert.deepEqual(Object.keys(await app.windows()), ['main']);
  // The host's policy is in force: an inline script without the page's nonce does not run.
  const inline = await app.driver.executeAsyncScript(`
    const done = arguments[0];
    document.addEventListener('securitypolicyviolation', (e) => done('refused: ' + e.effectiveDirective), { once: true });
    const script = document.createElement('script');
    script.textContent = 'window.__e2eInlineRan = true';
    document.head.appendChild(script);
    setTimeout(() => done(window.__e2eInlineRan ? 'ran' : 'silent'), 3000);`);
  assert.match(inline, /^refused: script-src/);
});

scenario('sign-in survives a restart, with the token in the credential store only', async (s) => {
  let app = await s.launch();
  await app.signIn(DEMO_USER);
  const first = await storedSession(app);
  assert.equal(first?.user?.user_id, DEMO_USER.user_id);
  assert.ok(first.token, 'the stored session has a token');
  assertNoToken(await app.webStorage(), first.token);
  await app.quit();

  app = await s.launch();
  await app.waitSignedIn();
  const again = await storedSession(app);
  assert.equal(again.token, first.token, 'the same session came back from the credential store');
  assertNoToken(await app.webStorage(), first.token);
  await waitFor('a read with the restored token', async () => (await s.service.requests()).filter((r) => r.path === '/api/v1/board' && r.bearer).length >= 2);
});

scenario('the window "focus" may not read the session', async (s) => {
  const app = await s.launch();
  await app.waitSignInPage();
  const opened = await app.invoke('set_focus_widget', { active: true });
  assert.deepEqual(opened, { id: opened.id, ok: true, value: null });
  await app.switchTo('focus');
  await app.waitRendered();
  const refused = await app.invoke('read_session');
  assert.equal(refused.ok, false);
  assert.equal(refused.error, 'Command read_session not allowed by ACL');
  // The same call from "main" is allowed.
  await app.switchTo('main');
  assert.equal((await app.invoke('read_session')).ok, true);
});

scenario('an https link to another origin opens in the system browser, the window stays', async (s) => {
  const app = await s.launch();
  await app.waitSignInPage();
  const before = await app.driver.getCurrentUrl();
  await app.driver.executeScript(`
    const a = document.createElement('a');
    a.id = 'e2e-external';
    a.href = 'https://example.org/ajuda?x=1';
    a.textContent = 'ajuda externa';
    a.style.cssText = 'position:fixed;top:8px;left:8px;z-index:9999;padding:8px;background:#fff';
    document.body.appendChild(a);`);
  await app.driver.findElement(By.id('e2e-external')).click();
  await waitFor('the system browser stand-in to receive the address', () => s.desktop.openedUrls().length > 0, { timeoutMs: WAIT_MS });
  assert.deepEqual(s.desktop.openedUrls(), ['https://example.org/ajuda?x=1']);
  assert.equal(await app.driver.getCurrentUrl(), before);
});

// The program that WebKitWebDriver started in this scenario, and its web processes.
function processesOf(s) {
  const table = execFileSync('ps', ['-eo', 'pid=,ppid=,args='], { encoding: 'utf8' })
    .split('\n')
    .map((line) => line.trim().match(/^(\d+)\s+(\d+)\s+(.*)$/))
    .filter(Boolean)
    .map(([, pid, ppid, args]) => ({ pid: Number(pid), ppid: Number(ppid), args }));
  const programs = table.filter((p) => p.ppid === s.driverProcess.pid && p.args.includes(EXECUTABLE)).map((p) => p.pid);
  const web = table.filter((p) => programs.includes(p.ppid) && /WebKitWebProcess/.test(p.args)).map((p) => p.pid);
  return { programs, web };
}

scenario('a new-window link to a file: address is refused, and a window whose web process ends recovers', async (s) => {
  const app = await s.launch();
  await app.waitSignInPage();
  const before = await app.driver.getCurrentUrl();
  // WebKit ends the page's process when the page asks it to open a file: address in a new window.
  await app.driver.executeScript(`
    const a = document.createElement('a');
    a.id = 'e2e-file';
    a.href = 'file:///etc/hostname';
    a.target = '_blank';
    a.textContent = 'arquivo local';
    a.style.cssText = 'position:fixed;top:8px;left:8px;z-index:9999;padding:8px;background:#fff';
    document.body.appendChild(a);
    window.__e2eBeforeReload = true;`);
  await app.driver.findElement(By.id('e2e-file')).click();
  const answered = await app.invoke('read_session');
  assert.equal(answered.ok, true, `the bridge after the click: ${JSON.stringify(answered)}`);
  assert.equal(await app.driver.getCurrentUrl(), before);
  assert.equal(await app.driver.executeScript('return window.__e2eBeforeReload === true'), true, 'the page was not replaced');
  assert.deepEqual(s.desktop.openedUrls(), []);

  // Should the page's process end anyway (a crash, the system out of memory), the window loads its
  // page again. The driver's session does not outlive the page's process, so the service tells:
  // the sign-in page asks it for the sign-up setting once the session was read through the bridge.
  const signInReads = async () => (await s.service.requests()).filter((r) => r.path === '/api/v1/auth/config').length;
  const readsBefore = await signInReads();
  const { programs, web } = processesOf(s);
  assert.ok(web.length > 0, 'no web process of the program found');
  for (const pid of web) process.kill(pid, 'SIGKILL');
  await waitFor('the sign-in page to load again', async () => (await signInReads()) > readsBefore, { timeoutMs: WAIT_MS });
  // The driver lost its page with the process: the program is ended here instead.
  for (const pid of programs) process.kill(pid, 'SIGTERM');
  app.closed = true;
});

scenario('a focus session that ends shows the desktop notification', async (s) => {
  const app = await s.launch();
  await app.waitSignInPage();
  const scheduled = await app.invoke('schedule_focus', { deadline: Date.now() + 1500 });
  assert.equal(scheduled.ok, true, JSON.stringify(scheduled));
  const [shown] = await waitFor('the end-of-focus notification', () => s.desktop.notifications().length && s.desktop.notifications(), { timeoutMs: WAIT_MS });
  assert.equal(shown.summary, 'Sessão de foco');
  assert.equal(shown.body, 'Seu tempo de foco terminou.');
});

scenario('the widget window opens from "main" and its actions come back to "main"', async (s) => {
  const app = await s.launch();
  await app.waitSignInPage();
  // Record the host events that reach the main page.
  await app.driver.executeScript(`
    window.__e2eHostEvents = [];
    window.addEventListener('quillmark:event', (e) => window.__e2eHostEvents.push(JSON.parse(e.detail)));`);
  assert.equal((await app.invoke('set_focus_widget', { active: true })).ok, true);
  assert.equal((await app.invoke('set_focus_widget', { active: true })).ok, true, 'a second opening changes nothing');
  await app.switchTo('focus');
  await app.waitRendered();
  assert.deepEqual(Object.keys(await app.windows()).sort(), ['focus', 'main']);

  const open = await app.invoke('focus_widget_action', { action: 'open' });
  assert.equal(open.ok, true, JSON.stringify(open));
  const unknown = await app.invoke('focus_widget_action', { action: 'Open' });
  assert.equal(unknown.error, 'Unknown action');

  await app.switchTo('main');
  const events = await waitFor('the action in the main page', async () => {
    const got = await app.driver.executeScript('return window.__e2eHostEvents');
    return got.some((e) => e.event === 'focus-widget:action') && got;
  }, { timeoutMs: WAIT_MS });
  assert.deepEqual(events.filter((e) => e.event === 'focus-widget:action'), [{ event: 'focus-widget:action', payload: 'open' }]);

  // "hide" closes the widget itself; its reply has no window left to reach. The request goes out
  // after the script has returned, so the window never closes under the driver's own answer.
  await app.switchTo('focus');
  await app.driver.executeScript(`setTimeout(() => window.dispatchEvent(new CustomEvent('quillmark:invoke', { detail: JSON.stringify({ id: 'e2e-hide', cmd: 'focus_widget_action', args: { action: 'hide' } }) })), 50)`);
  await app.driver.switchTo().window((await waitFor('the widget to close', async () => {
    const handles = await app.driver.getAllWindowHandles();
    return handles.length === 1 && handles;
  }, { timeoutMs: WAIT_MS }))[0]);
  assert.deepEqual(Object.keys(await app.windows()), ['main']);
});

scenario('page scripts and sandboxed frames cannot reach the bridge', async (s) => {
  const app = await s.launch();
  await app.waitSignInPage();
  // The page's own scripts share the DOM with the relay, not its world.
  const top = await app.driver.executeScript(`return {
    handler: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillmark),
    deliver: typeof window.__quillmarkDeliver,
  }`);
  assert.deepEqual(top, { handler: 'undefined', deliver: 'undefined' });

  await app.driver.executeScript(`
    const frame = document.createElement('iframe');
    frame.id = 'e2e-sandboxed';
    frame.setAttribute('sandbox', 'allow-scripts');
    frame.srcdoc = '<p>widget</p>';
    document.body.appendChild(frame);`);
  await app.driver.switchTo().frame(await app.driver.findElement(By.id('e2e-sandboxed')));
  const inFrame = await app.driver.executeAsyncScript(`
    const done = arguments[0];
    const result = { handler: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillmark) };
    try { window.parent.dispatchEvent(new CustomEvent('quillmark:invoke', { detail: '{}' })); result.parent = 'reached'; }
    catch (e) { result.parent = 'blocked'; }
    window.addEventListener('quillmark:reply', () => { result.reply = true; });
    window.dispatchEvent(new CustomEvent('quillmark:invoke', { detail: JSON.stringify({ id: 'frame-1', cmd: 'read_session', args: {} }) }));
    // A relay answers within milliseconds; none is listening in a frame.
    setTimeout(() => done(result), 3000);`);
  assert.deepEqual(inFrame, { handler: 'undefined', parent: 'blocked' });

  await app.driver.switchTo().defaultContent();
  assert.equal((await app.invoke('read_session')).ok, true, 'the top frame still reaches the host');
});

scenario("the day's lesson widget runs apart from the host while its page still reaches it", async (s) => {
  await s.service.reset({ demo: true });
  const app = await s.launch();
  await app.signIn(DEMO_USER);
  await app.driver.executeScript("location.hash = '#/study'");
  const start = await app.driver.wait(until.elementLocated(byRole('button', /Começar lição/)), WAIT_MS, 'no lesson to start');
  await start.click();
  // The demo lesson's widget, service-written HTML, checks what it can reach and writes it down.
  const frame = await app.driver.wait(until.elementLocated(By.css("iframe[title='Derivada de sen(kx)']")), WAIT_MS, 'no widget frame');
  await app.driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", frame);
  await app.driver.switchTo().frame(frame);
  const seen = await waitFor('the widget to finish its checks', async () => app.driver.executeScript(`
    const note = document.getElementById('isolamento');
    return note && note.dataset.invoke && note.dataset.fetch && note.dataset.parent ? Object.assign({}, note.dataset) : null;`), { timeoutMs: WAIT_MS });
  assert.deepEqual(seen, { invoke: 'sem resposta', fetch: 'bloqueada', parent: 'inacessível' });
  await app.driver.switchTo().defaultContent();
  assert.equal((await app.invoke('read_session')).ok, true, 'the top frame still reaches the host');
});
