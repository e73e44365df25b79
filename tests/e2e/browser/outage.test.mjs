// The service goes away under a signed-in page and comes back: the Today page keeps showing what it
// last read, marked as stale, while the stream retries on its own; once the service answers again
// the page shows live data with one stream, all without a reload.
import assert from 'node:assert/strict';
import { after } from 'node:test';
import { createFakeService } from '../../../testing/fake-service/server.mjs';
import { scenario, DEMO_USER, waitFor, WAIT_MS } from './harness.mjs';
import { makeProfile } from '../support/records.mjs';

const STALE_BANNER = /Conexão instável: exibindo/;
// The stream retries after 1, 2, 4, 8 and then every 15 s: the retry after the service is back
// may be one whole step away.
const RETURN_MS = 30_000;

const levelLine = (level) => `Nível ${level} · 340 pontos para o nível ${level + 1}`;

// The service that answers after the outage: the same server on the same port, in this process so
// that the session it already knew is in place before it accepts the first connection (as a real
// service's sessions outlive its restart) and its open streams can be counted. The control API
// answers from it as well, so the harness's later calls reach it.
let returned = null;
after(() => returned?.close());

async function bringServiceBack(s, { token, userId, game }) {
  const { hostname, port } = new URL(s.service.base);
  const service = await createFakeService();
  service.app.state.tokens[token] = userId;
  service.app.state.game = game;
  await service.listen(Number(port), hostname);
  returned = service;
  return service;
}

// Every event source the page makes, so that one left open beside the current stream shows even
// before it reconnects on its own.
function recordEventSources(context) {
  return context.addInitScript(() => {
    const made = [];
    window.__eventSources = made;
    window.EventSource = class extends window.EventSource {
      constructor(...args) {
        super(...args);
        made.push(this);
      }
    };
  });
}

const CLOSED = 2;
const unclosedEventSources = (page) => page.evaluate((closed) => window.__eventSources.filter((source) => source.readyState !== closed).length, CLOSED);

scenario('an outage shows the stored data under the stale banner, and the page goes live again without a reload', async (s) => {
  const page = s.page;
  await recordEventSources(s.context);
  await s.service.seed({ game: { profiles: { [DEMO_USER.user_id]: makeProfile({ level: 7 }) } } });
  const login = await s.startSignedInAs();
  const today = page.getByRole('region', { name: 'Hoje' });
  const liveBadge = page.getByRole('banner').getByText('AO VIVO', { exact: true });
  await today.getByText(levelLine(7)).waitFor();
  await liveBadge.waitFor();
  await page.evaluate(() => {
    window.__beforeOutage = true;
  });

  // The service process ends: its stream drops and every read is refused a connection.
  await s.service.stop();
  await page.getByRole('banner').getByText(/^(RECONECTANDO|CONEXÃO INSTÁVEL)$/).waitFor();
  assert.equal(await liveBadge.count(), 0);

  // The user comes back to the window: the refresh finds no service and shows the stored profile.
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await today.getByRole('status').filter({ hasText: STALE_BANNER }).waitFor();
  await today.getByText(levelLine(7)).waitFor();
  await today.getByRole('alert').filter({ hasText: /Registros incompletos: penalties, daily/ }).waitFor();

  // Back on the same port, with a level gained meanwhile; the page is left to its own retries.
  const service = await bringServiceBack(s, {
    token: login.token,
    userId: login.user_id,
    game: { profiles: { [DEMO_USER.user_id]: makeProfile({ level: 8 }) } },
  });
  await liveBadge.waitFor({ timeout: RETURN_MS });
  await today.getByText(levelLine(8)).waitFor();
  assert.equal(await today.getByRole('status').filter({ hasText: STALE_BANNER }).count(), 0);
  await waitFor('the incomplete-records alert to go', async () => (await today.getByRole('alert').count()) === 0, { timeoutMs: WAIT_MS });

  assert.equal(service.app.streams.count(login.user_id), 1, 'one open stream for the user');
  assert.equal(await unclosedEventSources(page), 1, 'the page keeps one event source that is not closed');
  const streams = service.app.requests.filter((r) => r.path === '/api/v1/events/stream');
  assert.equal(streams.length, 1, 'the page opened one stream on the service that came back');
  const loaded = await page.evaluate(() => ({
    marker: window.__beforeOutage === true,
    navigations: performance.getEntriesByType('navigation').length,
  }));
  assert.deepEqual(loaded, { marker: true, navigations: 1 });
});
