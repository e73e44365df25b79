// The list operations of the chat client over an in-memory storage, with a run held open by hand.
import { AguiChatClient, type AguiChatDeps } from './aguiChatClient';
import { ACTIVE_KEY, MESSAGES_KEY_PREFIX, PINNED_DELETE_NOTICE, readMessages, SESSIONS_KEY, type ChatSession } from './conversationStore';
import { makeMessage, makeSession, memoryStorage } from '../test/assistantRecords';

const encoder = new TextEncoder();

function heldRun() {
  let controller!: ReadableStreamDefaultController<Uint8Array>;
  const body = new ReadableStream<Uint8Array>({
    start(c) {
      controller = c;
    },
  });
  return {
    body,
    send: (event: object) => controller.enqueue(encoder.encode(`data: ${JSON.stringify(event)}\n\n`)),
    end: () => controller.close(),
  };
}

function setup(initial: Record<string, unknown>, over: Partial<AguiChatDeps> = {}) {
  const storage = memoryStorage(initial);
  const notices: string[] = [];
  const questions: string[] = [];
  let answer = true;
  let ids = 0;
  let run = heldRun();
  const client = new AguiChatClient({
    storage,
    runRequest: async () => run.body,
    chatTitle: async () => ({ title: 'x' }),
    userId: 'u1',
    sessionIsCurrent: () => true,
    raiseUnauthorized: () => {},
    now: () => 9_000,
    newId: () => `n${++ids}`,
    notify: (text) => notices.push(text),
    confirm: async (text) => {
      questions.push(text);
      return answer;
    },
    ...over,
  });
  return {
    client,
    storage,
    notices,
    questions,
    refuse: () => (answer = false),
    run: () => run,
    nextRun: () => (run = heldRun()),
    ids: () => client.getState().sessions.map((s) => s.id),
  };
}

const two = () => ({
  [SESSIONS_KEY]: [makeSession({ id: 'geral:u1', title: '📌 Geral', titleEdited: true }), makeSession({ id: 'a', title: 'Álgebra' }), makeSession({ id: 'b', title: '' })],
  [ACTIVE_KEY]: 'a',
  [MESSAGES_KEY_PREFIX + 'a']: [makeMessage({ id: 'a1', content: 'da conversa A' })],
  [MESSAGES_KEY_PREFIX + 'b']: [makeMessage({ id: 'b1', content: 'da conversa B' })],
});

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

test('A → B → A loses no messages, and a message sent in B is stored under B', async () => {
  const s = setup(two());
  s.client.select('b');
  expect(s.client.getState()).toMatchObject({ activeId: 'b', messages: [{ id: 'b1' }] });
  s.client.sendText('pergunta em B');
  s.run().send({ type: 'TEXT_MESSAGE_CONTENT', delta: 'resposta' });
  s.run().end();
  await flush();
  s.client.select('a');
  expect(s.client.getState().messages.map((m) => m.id)).toEqual(['a1']);
  expect(readMessages(s.storage, 'a').map((m) => m.id)).toEqual(['a1']);
  expect(readMessages(s.storage, 'b').map((m) => m.content)).toEqual(['da conversa B', 'pergunta em B', 'resposta']);
  expect(s.storage.getItem(ACTIVE_KEY)).toBe('a');
});

test('new, rename (cut to 60) and the pinned one refusing both rename and delete', async () => {
  const s = setup(two());
  s.client.newConversation();
  expect(s.ids()).toEqual(['n1', 'geral:u1', 'a', 'b']);
  expect(s.client.getState()).toMatchObject({ activeId: 'n1', messages: [] });
  expect(s.client.rename('n1', 'x'.repeat(70))).toBe(true);
  expect(s.client.getState().sessions[0]).toMatchObject({ title: 'x'.repeat(60), titleEdited: true });
  expect(s.client.rename('geral:u1', 'Outro')).toBe(false);
  expect(await s.client.remove('geral:u1')).toBe(false);
  expect(s.notices).toEqual([PINNED_DELETE_NOTICE]);
  expect((s.storage.json(SESSIONS_KEY) as ChatSession[])[0].title).toBe('x'.repeat(60));
});

test.each([
  { name: 'a titled one', id: 'a', question: 'Apagar a conversa "Álgebra"?' },
  { name: 'an untitled one', id: 'b', question: 'Apagar a conversa "?"?' },
])('deleting $name asks first; cancel keeps it', async ({ id, question }) => {
  const s = setup(two());
  s.refuse();
  expect(await s.client.remove(id)).toBe(false);
  expect(s.questions).toEqual([question]);
  expect(s.ids()).toContain(id);
});

test('deleting the active one moves to the first of the list; deleting the last non-pinned adds "Nova conversa"', async () => {
  const s = setup(two());
  await s.client.remove('a');
  expect(s.storage.getItem(MESSAGES_KEY_PREFIX + 'a')).toBeNull();
  expect(s.client.getState().activeId).toBe('geral:u1');
  expect(readMessages(s.storage, 'b').map((m) => m.id)).toEqual(['b1']);

  await s.client.remove('b');
  const { sessions, activeId } = s.client.getState();
  expect(sessions.map((x) => [x.id, x.title])).toEqual([
    ['n1', 'Nova conversa'],
    ['geral:u1', '📌 Geral'],
  ]);
  expect(activeId).toBe('geral:u1');
});

test('while a run is open only the session update goes through', async () => {
  const s = setup(two());
  s.client.sendText('oi');
  expect(s.client.getState().run.kind).toBe('running');
  expect(s.client.newConversation()).toBe(false);
  expect(s.client.select('b')).toBe(false);
  expect(s.client.rename('a', 'Novo')).toBe(false);
  expect(await s.client.remove('b')).toBe(false);
  expect(s.client.retry()).toBe(false);
  s.client.updateSession('a', (old) => ({ ...old, mestre: true }));
  expect(s.client.getState().sessions.find((x) => x.id === 'a')?.mestre).toBe(true);

  // A delete confirmed after a run started changes nothing.
  s.run().end();
  await flush();
  let confirm!: (yes: boolean) => void;
  const asking = setup(two(), { confirm: () => new Promise((resolve) => (confirm = resolve)) });
  const removal = asking.client.remove('b');
  asking.client.sendText('oi');
  confirm(true);
  expect(await removal).toBe(false);
  expect(asking.ids()).toContain('b');
});

test('a reply cut mid-stream is stored without its streaming flag; a full storage does not stop the run', async () => {
  const s = setup(two());
  s.client.sendText('oi');
  s.run().send({ type: 'TEXT_MESSAGE_CONTENT', delta: 'meia ' });
  await flush();
  expect(readMessages(s.storage, 'a').at(-1)).toEqual({ id: 'n3', role: 'assistant', content: 'meia ', tools: [] });

  s.storage.full = true;
  s.run().send({ type: 'TEXT_MESSAGE_CONTENT', delta: 'resposta' });
  s.run().end();
  await flush();
  expect(s.client.getState().messages.at(-1)).toMatchObject({ content: 'meia resposta', streaming: false });
  expect(s.client.getState().run.kind).toBe('idle');
});
