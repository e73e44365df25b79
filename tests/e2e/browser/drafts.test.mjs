// What a person is writing survives an expired token, in Chromium against the built page: a note
// and a chat message typed, the token expired on the Today page whose refresh meets several 401s,
// and both texts found again by the same person; another person then finds nothing.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { DEMO_USER, OUTPUT_ROOT, scenario, waitFor } from './harness.mjs';

const SHOTS = `${OUTPUT_ROOT}/screenshots/drafts`;
mkdirSync(SHOTS, { recursive: true });

const STAFF = { email: 'staff@quillmark.app', password: 'quillmark-staff' };
const NOTE = 'Ideia pela metade sobre entropia';
const MESSAGE = 'Explique a segunda lei com um exemplo';

const drafts = async (s) => (await s.webStorage()).filter(([, key]) => key.startsWith('qm:draft:')).map(([, key]) => key);
const valueOf = (locator) => locator.inputValue().catch(() => null);

// Every token the service issued stops working, then the Today page reads its figures again. Its
// first read is refused by the service; the reads after it find nobody signed in and raise the
// same sign-out again. Answers how many sign-outs were raised.
async function expireOnToday(s) {
  await s.page.goto(`${s.origin}/#/game`);
  await s.waitSignedIn();
  // The page's own start-up reads and sync are over, so the refresh below is what meets the 401.
  let heard = -1;
  await waitFor('the Today page to finish its reads', async () => {
    const count = (await s.serviceRequests()).length;
    const settled = count === heard;
    heard = count;
    return settled;
  }, { timeoutMs: 30_000, intervalMs: 1_500 });
  await s.page.evaluate(() => {
    window.unauthorizedSeen = 0;
    window.addEventListener('auth:unauthorized', () => (window.unauthorizedSeen += 1));
  });
  await s.service.seed({ tokens: {} });
  await s.page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await s.waitSignInPage();
  await waitFor('several sign-outs raised', async () => (await s.page.evaluate(() => window.unauthorizedSeen)) >= 2, { timeoutMs: 15_000 });
  await s.page.waitForTimeout(1_000);
  return s.page.evaluate(() => window.unauthorizedSeen);
}

scenario('a note and a chat message survive the 401s of an expired token, for their writer only', async (s) => {
  await s.service.reset({ demo: true });
  await s.startSignedInAs();

  await s.page.goto(`${s.origin}/#/notes`);
  await s.page.getByRole('button', { name: 'Nova nota' }).click();
  await s.page.getByLabel('Conteúdo', { exact: true }).fill(NOTE);
  await s.page.goto(`${s.origin}/#/architect`);
  const message = s.page.getByRole('textbox', { name: 'Mensagem' });
  await message.fill(MESSAGE);
  await s.page.waitForTimeout(600);

  const raised = await expireOnToday(s);
  assert.ok(raised >= 2, `${raised} sign-outs raised`);
  assert.deepEqual((await drafts(s)).sort(), ['qm:draft:u-demo:assistant-composer', 'qm:draft:u-demo:note-composer']);
  for (const [, key, value] of await s.webStorage()) {
    if (key.startsWith('qm:draft:')) assert.doesNotMatch(value, /token|Bearer/i);
  }

  await s.signIn(DEMO_USER);
  await s.page.goto(`${s.origin}/#/notes`);
  await waitFor('the note being written', async () => (await valueOf(s.page.getByLabel('Conteúdo', { exact: true }))) === NOTE);
  await s.screenshot(`${SHOTS}/note-back-1280.png`);
  await s.page.goto(`${s.origin}/#/architect`);
  await waitFor('the chat message being written', async () => (await valueOf(message)) === MESSAGE);

  // Expired again, and this time someone else signs in on this machine.
  await expireOnToday(s);
  assert.equal((await drafts(s)).length, 2);
  await s.signIn(STAFF);
  assert.deepEqual(await drafts(s), []);
  await s.page.goto(`${s.origin}/#/notes`);
  await s.page.getByRole('button', { name: 'Nova nota' }).waitFor();
  assert.equal(await s.page.getByLabel('Conteúdo', { exact: true }).count(), 0);
  await s.page.goto(`${s.origin}/#/architect`);
  await message.waitFor();
  assert.equal(await valueOf(message), '');
  await s.screenshot(`${SHOTS}/other-person-1280.png`);
});
