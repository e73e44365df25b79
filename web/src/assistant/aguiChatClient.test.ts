// @vitest-environment node
// The chat client against the stand-in service in this process, over real HTTP and streams.
// @ts-expect-error The stand-in is plain JavaScript without type declarations.
import { createFakeService } from '../../../testing/fake-service/server.mjs';
import { API_BASE } from '../core/config';
import { assistantApi, RUN_EXPIRED_TEXT } from './assistantApi';
import { RUN_ERROR_TEXT } from './aguiEvents';
import { AguiChatClient, NO_REPLY_TEXT, STOPPED_TEXT, type AguiChatDeps, type ChatState } from './aguiChatClient';
import { MESSAGES_KEY_PREFIX, SESSIONS_KEY, readMessages, type ChatSession } from './conversationStore';
import { makeSession, makeThread, memoryStorage, type MemoryStorage } from '../test/assistantRecords';

// The run goes out through the app's own transport: with the test's token as the session's, its
// address turned to the stand-in's, and a sign-out counted where the window event would be raised.
const auth = vi.hoisted(() => ({ token: '', unauthorized: () => {} }));
vi.mock('../core/session', async (importActual) => ({
  ...(await importActual<Record<string, unknown>>()),
  currentSession: () => ({ token: auth.token, user: { user_id: 'u-demo', email: 'demo@quillmark.app', name: 'Demo' } }),
}));
vi.mock('../core/windowEvents', async (importActual) => ({
  ...(await importActual<Record<string, unknown>>()),
  raiseUnauthorized: () => auth.unauthorized(),
}));

interface LoggedRequest {
  method: string;
  path: string;
  query: Record<string, string>;
  body: unknown;
  content_type: string | null;
  bearer: boolean;
}

interface FakeService {
  app: {
    requests: LoggedRequest[];
    state: Record<string, unknown>;
    reset(options?: { demo?: boolean }): void;
    assistant: { paceMs: number };
  };
  listen(port?: number): Promise<number>;
  close(): Promise<void>;
}

let service: FakeService;
let base: string;
let token: string;

beforeAll(async () => {
  service = (await createFakeService({ demo: true })) as FakeService;
  base = `http://127.0.0.1:${await service.listen(0)}`;
  const realFetch = globalThis.fetch;
  vi.stubGlobal('fetch', (url: string | URL | Request, init?: RequestInit) =>
    realFetch(typeof url === 'string' && url.startsWith(API_BASE) ? `${base}/api/v1${url.slice(API_BASE.length)}` : url, init),
  );
});

afterAll(() => {
  vi.unstubAllGlobals();
  return service.close();
});

beforeEach(async () => {
  service.app.reset({ demo: true });
  service.app.assistant.paceMs = 0;
  const login = await fetch(`${base}/__control/token`, { method: 'POST', body: JSON.stringify({ email: 'demo@quillmark.app' }) });
  token = ((await login.json()) as { token: string }).token;
});

function seedChat(chat: Record<string, unknown>): void {
  service.app.state.chat = chat;
}

interface Setup {
  client: AguiChatClient;
  storage: MemoryStorage;
  titles: { user_text: string; assistant_text: string }[];
  unauthorized: number;
  replies: [string, string][];
  current: { value: boolean };
}

const USER = 'u-demo';

function setup(initial: Record<string, unknown> = {}, over: Partial<AguiChatDeps> = {}): Setup {
  const storage = memoryStorage(initial);
  const setupState: Setup = { client: null as unknown as AguiChatClient, storage, titles: [], unauthorized: 0, replies: [], current: { value: true } };
  let ids = 0;
  setupState.client = new AguiChatClient({
    storage,
    runRequest: (input, options) => {
      auth.token = token;
      auth.unauthorized = () => {
        setupState.unauthorized += 1;
      };
      return assistantApi.runAgui(input, options);
    },
    chatTitle: async (body) => {
      setupState.titles.push(body);
      const response = await fetch(`${base}/api/v1/chat/title`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
        body: JSON.stringify(body),
      });
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      return response.json();
    },
    userId: USER,
    sessionIsCurrent: () => setupState.current.value,
    raiseUnauthorized: () => {
      setupState.unauthorized += 1;
    },
    now: () => 5_000,
    newId: () => `id-${++ids}`,
    onReply: (id, text) => setupState.replies.push([id, text]),
    ...over,
  });
  return setupState;
}

function until(client: AguiChatClient, done: (state: ChatState) => boolean): Promise<ChatState> {
  return new Promise((resolve) => {
    if (done(client.getState())) return resolve(client.getState());
    const stop = client.subscribe(() => {
      if (!done(client.getState())) return;
      stop();
      resolve(client.getState());
    });
  });
}

async function finished(client: AguiChatClient): Promise<ChatState> {
  await until(client, (s) => s.run.kind === 'idle');
  // Let the title request and the coalesced save land.
  await new Promise((resolve) => setTimeout(resolve, 20));
  return client.getState();
}

const lastOf = (state: ChatState) => state.messages[state.messages.length - 1];
const agui = () => service.app.requests.filter((r) => r.path === '/api/v1/chat/agui');

test('a 30-message conversation sends only its newest user message, as the thread id', async () => {
  const conversation = makeSession({ id: 'conv-30' });
  const thread = makeThread(29);
  const s = setup({ arquiteto_sessions_v1: [conversation], arquiteto_active_v1: 'conv-30', [MESSAGES_KEY_PREFIX + 'conv-30']: thread });
  expect(s.client.getState().messages).toHaveLength(29);
  expect(s.client.sendText('  Resumo do board  ')).toBe(true);
  const state = await finished(s.client);

  const [request] = agui();
  expect(request).toMatchObject({ method: 'POST', query: {}, content_type: 'application/json', bearer: true });
  expect(Object.keys(request.body as object)).toEqual(['threadId', 'runId', 'state', 'messages', 'tools', 'context', 'forwardedProps']);
  expect(request.body).toEqual({
    threadId: 'conv-30',
    runId: expect.any(String),
    state: {},
    messages: [{ id: state.messages[29].id, role: 'user', content: 'Resumo do board' }],
    tools: [],
    context: [],
    forwardedProps: {},
  });
  const reply = lastOf(state);
  expect(state.messages).toHaveLength(31);
  expect(reply).toMatchObject({ role: 'assistant', streaming: false, thinking: false });
  expect(reply.error).toBeUndefined();
  expect(reply.content).toMatch(/📋 \*\*Em andamento\*\* \(\d+\):\n- \(\d+\) Lista de exercícios de física \[Doing\]/);
  expect(reply.tools).toEqual([{ id: expect.any(String), name: 'view_board', args: '{"include_done":false}', result: expect.stringContaining('[Doing]') }]);
  expect(reply.reasoning).toMatch(/board inteiro/);
  expect(state.sessions.find((x) => x.id === 'conv-30')?.updatedAt).toBe(5_000);
  // Stored as shown, without the transient flags.
  expect(readMessages(s.storage, 'conv-30').at(-1)).toEqual({ ...reply, streaming: undefined, thinking: undefined });
  expect(s.replies).toEqual([[reply.id, reply.content]]);
});

test('a guided conversation posts with "?mestre=1"', async () => {
  const s = setup({ arquiteto_sessions_v1: [makeSession({ id: 'g', mestre: true })], arquiteto_active_v1: 'g' });
  s.client.sendText('SESSÃO GUIADA INICIADA: 20 min\nCard: Física\nMe ajude a estudar nesta sessão.');
  const state = await finished(s.client);
  expect(agui()[0].query).toEqual({ mestre: '1' });
  expect(lastOf(state).content).toContain('**Física**');
});

test.each([
  { name: 'a text detail', seed: { http: { status: 429, body: { detail: 'Limite atingido.' } } }, error: 'Limite atingido.' },
  { name: 'a detail message', seed: { http: { status: 503, body: { detail: { message: 'Em manutenção.' } } } }, error: 'Em manutenção.' },
  { name: 'a blank detail', seed: { http: { status: 500, body: { detail: '  ' } } }, error: 'Não foi possível enviar a mensagem (HTTP 500).' },
  { name: 'no detail', seed: { http: { status: 502, body: {} } }, error: 'Não foi possível enviar a mensagem (HTTP 502).' },
  { name: 'an empty run', seed: { empty: true }, error: NO_REPLY_TEXT },
  { name: 'a run error', seed: { run_error: { message: 'O agente caiu.' } }, error: 'O agente caiu.' },
])('the reply shows $name', async ({ seed, error }) => {
  seedChat(seed);
  const s = setup();
  s.client.sendText('Status');
  const reply = lastOf(await finished(s.client));
  expect(reply).toMatchObject({ error, streaming: false });
  expect(s.unauthorized).toBe(0);
});

test('an expired session and a RUN_ERROR 401 both raise the sign-out', async () => {
  token = 'expired';
  const s = setup();
  s.client.sendText('Status');
  expect(lastOf(await finished(s.client)).error).toBe(RUN_EXPIRED_TEXT);
  expect(s.unauthorized).toBe(1);

  const login = await fetch(`${base}/__control/token`, { method: 'POST', body: JSON.stringify({ email: 'demo@quillmark.app' }) });
  token = ((await login.json()) as { token: string }).token;
  seedChat({ run_error: { status: 401 } });
  s.client.retry();
  const reply = lastOf(await finished(s.client));
  expect(reply.error).toBe(RUN_ERROR_TEXT);
  expect(reply.content).toBe('Estou consultando seus dados');
  expect(s.unauthorized).toBe(2);
});

test('CRLF line ends stream the same reply; an unterminated last event is dropped', async () => {
  seedChat({ line_end: 'crlf', unterminated: true });
  const s = setup();
  s.client.sendText('Status');
  const reply = lastOf(await finished(s.client));
  expect(reply.content).toMatch(/nível 7/);
  expect(reply.content).not.toContain('trecho sem fim');
  expect(reply.tools?.[0].result).toMatch(/^📊 \*STATUS DO DIA\*/);
});

test('Stop keeps the partial text and says so; Retry drops that reply and sends the text again', async () => {
  seedChat({ pace_ms: 40 });
  const s = setup();
  s.client.sendText('Status');
  expect(s.client.sendText('de novo')).toBe(false);
  await until(s.client, (st) => (lastOf(st).tools ?? []).length > 0);
  s.client.stop();
  let state = await finished(s.client);
  const stopped = lastOf(state);
  expect(stopped.error).toBe(STOPPED_TEXT);
  expect(stopped.tools?.[0].name).toBe('get_player_status');
  expect(state.messages).toHaveLength(2);
  expect(s.titles).toEqual([]);
  expect(s.replies).toEqual([]);

  seedChat({});
  expect(s.client.retry()).toBe(true);
  state = await finished(s.client);
  expect(state.messages.map((m) => m.role)).toEqual(['user', 'assistant']);
  expect(state.messages[0].content).toBe('Status');
  expect(lastOf(state).error).toBeUndefined();
  expect(lastOf(state).id).not.toBe(stopped.id);
  expect(agui().map((r) => (r.body as { messages: { content: string }[] }).messages[0].content)).toEqual(['Status', 'Status']);
});

describe('automatic titles', () => {
  const fresh = () => ({ arquiteto_sessions_v1: [makeSession({ id: 'c', title: 'Nova conversa' })], arquiteto_active_v1: 'c' });
  const titleOf = (state: ChatState) => state.sessions.find((x) => x.id === 'c') as ChatSession;

  test('asked once, after the first reply', async () => {
    const s = setup(fresh());
    s.client.sendText('Status');
    let state = await finished(s.client);
    expect(titleOf(state)).toMatchObject({ title: 'Status do dia', titled: true, titleEdited: false });
    expect(s.titles).toEqual([{ user_text: 'Status', assistant_text: lastOf(state).content }]);
    s.client.sendText('Resumo do board');
    state = await finished(s.client);
    expect(s.titles).toHaveLength(1);
    expect((s.storage.json(SESSIONS_KEY) as ChatSession[]).find((x) => x.id === 'c')?.title).toBe('Status do dia');
  });

  test('a failed title is not asked again', async () => {
    seedChat({ title_fails: true });
    const s = setup(fresh());
    s.client.sendText('Status');
    expect(titleOf(await finished(s.client))).toMatchObject({ title: 'Nova conversa', titled: true });
    seedChat({});
    s.client.sendText('Status');
    await finished(s.client);
    expect(s.titles).toHaveLength(1);
  });

  test('never after a rename; a rename while the title is asked wins', async () => {
    const renamed = setup(fresh());
    renamed.client.rename('c', 'Minha conversa');
    renamed.client.sendText('Status');
    expect(titleOf(await finished(renamed.client)).title).toBe('Minha conversa');
    expect(renamed.titles).toEqual([]);

    let answer!: (value: unknown) => void;
    const held = setup(fresh(), { chatTitle: () => new Promise((resolve) => (answer = resolve)) });
    held.client.sendText('Status');
    await until(held.client, (st) => st.run.kind === 'idle');
    held.client.rename('c', 'Escolhido por mim');
    answer({ title: 'Status do dia' });
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(titleOf(held.client.getState())).toMatchObject({ title: 'Escolhido por mim', titleEdited: true });
  });
});

test.each([
  { name: 'the page unmounts', end: (s: Setup) => s.client.dispose() },
  { name: 'the account signs out', end: (s: Setup) => (s.current.value = false) },
])('when $name mid-stream, nothing more is applied or written', async ({ end }) => {
  seedChat({ pace_ms: 30 });
  const s = setup();
  s.client.sendText('Status');
  await until(s.client, (st) => lastOf(st).content.length > 0 || (lastOf(st).tools ?? []).length > 0);
  await new Promise((resolve) => setTimeout(resolve, 5));
  end(s);
  // What a sign-out's purge does to the account's keys.
  s.storage.data.clear();
  const shown = s.client.getState();
  await new Promise((resolve) => setTimeout(resolve, 300));
  expect(s.storage.data.size).toBe(0);
  expect(s.client.getState()).toBe(shown);
  expect(s.titles).toEqual([]);
  expect(s.client.sendText('outra')).toBe(false);
});
