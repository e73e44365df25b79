// The built page in Chromium, against the fake service, with the host's relay scripted.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { scenario, buildRecord, DEMO_USER, waitFor, OUTPUT_ROOT, WAIT_MS } from './harness.mjs';

// A count that stopped changing: read until two reads a second apart agree.
async function settled(read) {
  let last = await read();
  for (let i = 0; i < 15; i += 1) {
    await new Promise((r) => setTimeout(r, 1000));
    const now = await read();
    if (now === last) return now;
    last = now;
  }
  return last;
}

const storedToken = (host) => (host.vault ? JSON.parse(host.vault).token : null);

function assertTokenNotInWebStorage(entries, token) {
  assert.ok(token, 'a session token is stored in the vault');
  for (const [area, key, value] of entries) {
    assert.ok(!String(value).includes(token) && !key.includes(token), `the token is in ${area}["${key}"]`);
  }
}

scenario('every page loads under the host policy without a violation', async (s) => {
  const response = await s.page.goto(`${s.origin}/`);
  const policy = response.headers()['content-security-policy'];
  assert.match(policy, /script-src 'self' 'nonce-[^']+'/);
  assert.match(policy, /connect-src [^;]*http:\/\/127\.0\.0\.1:\d+/);
  await s.waitSignInPage();
  await s.signIn();
  // Each page of the side navigation, each loaded on first use from its own chunk.
  const nav = s.page.getByRole('navigation', { name: 'Navegação principal' });
  const labels = (await nav.getByRole('group').getByRole('button').allInnerTexts()).map((t) => t.split('\n')[0].trim());
  assert.ok(labels.includes('Notas') && labels.includes('Progresso'), `navigation labels: ${labels}`);
  for (const label of labels) {
    await nav.getByRole('button', { name: label }).first().click();
    await s.page.waitForFunction((title) => document.title === title, `${label}: Quillmark`, { timeout: WAIT_MS });
    await s.page.waitForLoadState('networkidle', { timeout: 5_000 }).catch(() => undefined);
  }
  const violations = [...s.host.violations, ...s.console.filter((l) => /Content Security Policy|Refused to/i.test(l))];
  assert.deepEqual(violations, []);
});

scenario('the sign-in page shows with the version footer', async (s) => {
  await s.open();
  await s.waitSignInPage();
  const { version } = buildRecord();
  const footer = s.page.getByRole('contentinfo', { name: 'Versão do aplicativo' });
  await footer.waitFor();
  assert.match(await footer.innerText(), new RegExp(`v${version.replace(/\./g, '\\.')}`));
  await s.page.getByText('Aprenda um pouco. Avance todos os dias.').waitFor();
  assert.equal(await s.page.title(), 'Hoje: Quillmark');
  assert.deepEqual(s.nativeCalls('read_session').length, 1, 'the session was restored once at start');
});

scenario('sign up, sign out, sign in and reload keep the session in the vault only', async (s) => {
  await s.open();
  await s.waitSignInPage();
  await s.page.getByRole('tab', { name: 'Criar conta' }).click();
  await s.page.getByLabel('Nome').fill('Ana Teste');
  await s.page.getByLabel('Email').fill('ana@example.com');
  await s.page.getByLabel('Senha', { exact: true }).fill('segredo-123');
  await s.page.getByRole('button', { name: 'Criar conta', exact: true }).click();
  await s.waitSignedIn();

  const signup = (await s.serviceRequests()).find((r) => r.path === '/api/v1/auth/signup');
  assert.equal(signup?.method, 'POST');
  const written = s.nativeCalls('write_session');
  assert.equal(written.length, 1);
  const record = JSON.parse(written[0].args.value);
  assert.equal(record.user.email, 'ana@example.com');
  assertTokenNotInWebStorage(await s.webStorage(), storedToken(s.host));

  // Sign out: the stored session goes, the sign-in page comes back.
  // A new account is greeted by the first-run onboarding; "Pular" closes it.
  await s.page.getByRole('button', { name: 'Pular' }).click();
  await s.page.getByRole('button', { name: 'Sair' }).first().click();
  await s.waitSignInPage();
  assert.equal(s.nativeCalls('delete_session').length, 1);
  assert.equal(s.host.vault, null);
  assert.equal((await s.webStorage()).find(([, key]) => key === 'notes_user'), undefined, 'the remembered user is gone');

  await s.signIn({ email: 'ana@example.com', password: 'segredo-123' });
  const token = storedToken(s.host);
  await s.page.reload();
  await s.waitSignedIn();
  assert.equal(storedToken(s.host), token, 'the reload restored the same session');
  assert.equal(s.nativeCalls('read_session').length, 2, 'each of the two loads restored the session from the vault');
  assertTokenNotInWebStorage(await s.webStorage(), token);
  const afterReload = (await s.serviceRequests()).filter((r) => r.path === '/api/v1/board');
  assert.ok(afterReload.every((r) => r.bearer), 'the shell reads with the bearer token');
});

scenario('a wrong password shows the service\'s message and stores nothing', async (s) => {
  await s.open();
  await s.waitSignInPage();
  await s.page.getByLabel('Email').fill(DEMO_USER.email);
  await s.page.getByLabel('Senha', { exact: true }).fill('not-the-password');
  await s.page.getByRole('button', { name: 'Entrar', exact: true }).click();
  const alert = s.page.getByRole('alert').filter({ hasText: 'E-mail ou senha incorretos.' });
  await alert.waitFor();
  assert.equal(s.nativeCalls('write_session').length, 0);
  assert.equal(s.host.vault, null);
  await s.page.getByRole('button', { name: 'Entrar', exact: true }).waitFor();
});

scenario('a failing vault write keeps the user signed out and says the session cannot be kept', async (s) => {
  s.host.answer('write_session', { ok: false, error: 'Could not save session' });
  await s.open();
  await s.waitSignInPage();
  await s.page.getByLabel('Email').fill(DEMO_USER.email);
  await s.page.getByLabel('Senha', { exact: true }).fill(DEMO_USER.password);
  await s.page.getByRole('button', { name: 'Entrar', exact: true }).click();
  await s.page.getByRole('alert').filter({ hasText: 'Não foi possível guardar a sessão neste computador: nenhum chaveiro do sistema está disponível.' }).waitFor();
  assert.equal((await s.webStorage()).find(([, key]) => key === 'notes_user'), undefined, 'nothing is remembered');
});

scenario('a pushed stream event makes the side navigation read the board again', async (s) => {
  await s.startSignedInAs(DEMO_USER);
  const boardReads = async () => (await s.serviceRequests()).filter((r) => r.path === '/api/v1/board').length;
  // The stream is open once an event of no interest reaches it; then the reads that the start and
  // the window's first focus cause have to settle before counting.
  await s.pushStreamEvent(DEMO_USER.user_id, { event_type: 'NOTE', event: 'CREATED' });
  const before = await settled(boardReads);
  assert.ok(before >= 1, 'the side navigation read the board at start');
  await s.pushStreamEvent(DEMO_USER.user_id, { event_type: 'CARD', event: 'CREATED' });
  await waitFor('a board read after the stream event', async () => (await boardReads()) > before, { timeoutMs: WAIT_MS });
  const stream = (await s.serviceRequests()).find((r) => r.path === '/api/v1/events/stream');
  assert.equal(stream.query_token, true, 'the stream carries its token in the query');
});

scenario('an https link to another origin goes to the link opener, the page stays', async (s) => {
  await s.startSignedInAs(DEMO_USER);
  const before = s.page.url();
  await s.page.evaluate(() => {
    const a = document.createElement('a');
    a.href = 'https://example.org/ajuda?x=1';
    a.textContent = 'ajuda externa';
    document.querySelector('main, #root').appendChild(a);
  });
  await s.page.getByText('ajuda externa').click();
  await waitFor('the opener call', () => s.nativeCalls('opener.open_url').length === 1);
  assert.deepEqual(s.nativeCalls('opener.open_url')[0].args, { url: 'https://example.org/ajuda?x=1' });
  assert.equal(s.page.url(), before);
});

for (const width of [1280, 799]) {
  scenario(`the signed-in shell at ${width} pixels`, async (s) => {
    await s.startSignedInAs(DEMO_USER);
    const nav = s.page.getByRole('navigation', { name: 'Navegação principal' });
    await s.page.waitForLoadState('networkidle').catch(() => undefined);
    await s.page.evaluate(() => document.fonts.ready);
    const dir = join(OUTPUT_ROOT, 'screenshots');
    await mkdir(dir, { recursive: true });
    await s.screenshot(join(dir, `browser-shell-${width}.png`));
    // Wide windows keep the side navigation; narrow ones the bottom bar with "Mais".
    if (width >= 800) assert.ok(await nav.first().isVisible());
    else await s.page.getByRole('button', { name: 'Mais' }).waitFor();
  }, { viewport: { width, height: 860 } });
}
