// One stand-in service per test file, over real HTTP: reset and signed in before each test.
//
//   const s = serviceForTests();                   // demo data, signed in as the demo account
//   const { status, body } = await s.call('POST', '/wishes', { title: 'x' });
//   const items = await s.json(`/game/inventory/${s.userId}`);
//   assert.deepEqual(s.eventNames(), ['WISH.CREATED']);
import { after, before, beforeEach } from 'node:test';
import { createFakeService } from '../server.mjs';

export function serviceForTests({ demo = true, email = 'demo@quillmark.app' } = {}) {
  const s = {
    service: null,
    base: '',
    token: '',
    userId: '',
    // The bearer header of the signed-in account (JSON bodies add their own content type).
    auth: {},
    // Every event the routes published since the test began, as {userId, event}.
    events: [],

    async signIn(who = email) {
      const login = await (await fetch(`${s.base}/__control/token`, { method: 'POST', body: JSON.stringify({ email: who }) })).json();
      s.token = login.token;
      s.userId = login.user_id;
      s.auth = { Authorization: `Bearer ${login.token}` };
      return login;
    },
    seed(state) {
      return fetch(`${s.base}/__control/seed`, { method: 'POST', body: JSON.stringify(state) });
    },
    // A request under /api/v1 with the account's token; a body that is not FormData goes as JSON.
    api(path, { method = 'GET', body, headers = {} } = {}) {
      const form = body instanceof FormData;
      return fetch(`${s.base}/api/v1${path}`, {
        method,
        headers: { ...s.auth, ...(body === undefined || form ? {} : { 'Content-Type': 'application/json' }), ...headers },
        ...(body === undefined ? {} : { body: form ? body : JSON.stringify(body) }),
      });
    },
    async json(path, options) {
      return (await s.api(path, options)).json();
    },
    // The status and the parsed body (null when the answer has none).
    async call(method, path, body) {
      const res = await s.api(path, { method, body });
      const text = await res.text();
      return { status: res.status, body: text ? JSON.parse(text) : null };
    },
    // "TYPE.EVENT" of each published event, or "user TYPE.EVENT" with withUser.
    eventNames({ withUser = false } = {}) {
      return s.events.map(({ userId, event }) => `${withUser ? `${userId} ` : ''}${event.event_type}.${event.event}`);
    },
  };

  before(async () => {
    s.service = await createFakeService({ demo });
    s.base = `http://127.0.0.1:${await s.service.listen(0)}`;
    s.service.app.onEvent((userId, event) => {
      s.events.push({ userId, event });
      return 0;
    });
  });
  after(() => s.service.close());
  beforeEach(async () => {
    await fetch(`${s.base}/__control/reset`, { method: 'POST' });
    s.events.length = 0;
    if (email) await s.signIn(email);
  });
  return s;
}
