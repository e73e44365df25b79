import {
  ACTIVE_KEY,
  displayOrder,
  LEGACY_MESSAGES_KEY,
  LEGACY_THREAD_KEY,
  loadConversations,
  MESSAGES_KEY_PREFIX,
  readMessages,
  saveMessages,
  SESSIONS_KEY,
  STORED_CUT_MARK,
  STORED_TEXT_LIMIT,
  type ChatSession,
} from './conversationStore';
import { makeMessage, makeSession, makeThread, memoryStorage } from '../test/assistantRecords';

const NOW = 1_700_000_000_000;

function load(initial: Record<string, unknown>, userId: string | null = 'u1') {
  const storage = memoryStorage(initial);
  let ids = 0;
  const result = loadConversations({ storage, userId, now: () => NOW, newId: () => `new-${++ids}` });
  return { ...result, storage, titles: result.sessions.map((s) => [s.id, s.title]), keys: [...storage.data.keys()].sort() };
}

describe('loadConversations', () => {
  test('a first start makes "Nova conversa" and the pinned one, which comes first and is active', () => {
    const { sessions, activeId, storage } = load({});
    expect(sessions).toEqual([
      { id: 'geral:u1', title: '📌 Geral', titleEdited: true, titled: true, updatedAt: NOW },
      { id: 'new-1', title: 'Nova conversa', titleEdited: false, titled: false, updatedAt: NOW },
    ]);
    expect(activeId).toBe('geral:u1');
    expect(storage.json(SESSIONS_KEY)).toEqual(sessions);
  });

  test('without a user the pinned id is "geral"', () => {
    expect(load({}, null).activeId).toBe('geral');
  });

  const long = 'Preciso organizar minhas provas de dezembro com calma';
  test.each([
    { name: 'first user message over 40 characters', messages: [makeMessage({ role: 'assistant', content: 'Oi!' }), makeMessage({ content: long })], title: long.slice(0, 40) },
    { name: 'no user message', messages: [makeMessage({ role: 'assistant', content: 'Olá' })], title: 'Conversa anterior' },
    { name: 'unreadable messages', messages: '{broken', title: 'Conversa anterior' },
  ])('the legacy thread moves into the list once ($name)', ({ messages, title }) => {
    const { sessions, storage, keys } = load({ [LEGACY_THREAD_KEY]: 'old-thread', [LEGACY_MESSAGES_KEY]: messages });
    expect(sessions.map((s) => s.id)).toEqual(['geral:u1', 'old-thread']);
    expect(sessions[1]).toMatchObject({ title, titleEdited: false, titled: false, updatedAt: NOW });
    expect(keys).not.toContain(LEGACY_THREAD_KEY);
    expect(keys).not.toContain(LEGACY_MESSAGES_KEY);
    expect(readMessages(storage, 'old-thread')).toHaveLength(Array.isArray(messages) ? messages.length : 0);
  });

  test('"geral" from a signed-out use becomes the user\'s pinned conversation with its messages', () => {
    const geral = makeSession({ id: 'geral', title: 'qualquer', titled: false });
    const mine = [makeMessage({ content: 'diretriz: responda curto' })];
    const { sessions, storage, keys } = load({ [SESSIONS_KEY]: [makeSession({ id: 'a' }), geral], [MESSAGES_KEY_PREFIX + 'geral']: mine });
    expect(sessions.map((s) => s.id)).toEqual(['geral:u1', 'a']);
    // Its other members are kept; only the title and the edited mark are the pinned one's.
    expect(sessions[0]).toMatchObject({ title: '📌 Geral', titleEdited: true, titled: false, updatedAt: geral.updatedAt });
    expect(readMessages(storage, 'geral:u1')).toEqual(mine);
    expect(keys).not.toContain(MESSAGES_KEY_PREFIX + 'geral');
  });

  test('the pinned conversation\'s own messages win over those of "geral"', () => {
    const own = [makeMessage({ content: 'já tenho' })];
    const { storage, keys } = load({
      [SESSIONS_KEY]: [makeSession({ id: 'geral' })],
      [MESSAGES_KEY_PREFIX + 'geral']: [makeMessage({ content: 'antigo' })],
      [MESSAGES_KEY_PREFIX + 'geral:u1']: own,
    });
    expect(readMessages(storage, 'geral:u1')).toEqual(own);
    expect(keys).not.toContain(MESSAGES_KEY_PREFIX + 'geral');
  });

  test.each([
    { stored: 'b', active: 'b' },
    { stored: 'gone', active: 'geral:u1' },
  ])('the stored active id $stored gives $active', ({ stored, active }) => {
    const { activeId } = load({ [SESSIONS_KEY]: [makeSession({ id: 'a' }), makeSession({ id: 'b' })], [ACTIVE_KEY]: stored });
    expect(activeId).toBe(active);
  });

  test('an unreadable list reads as empty and a full storage does not stop the load', () => {
    const storage = memoryStorage({ [SESSIONS_KEY]: 'not json' });
    storage.full = true;
    const result = loadConversations({ storage, userId: 'u1', now: () => NOW, newId: () => 'n' });
    expect(result.sessions.map((s) => s.title)).toEqual(['📌 Geral', 'Nova conversa']);
  });
});

describe('saved messages', () => {
  test('only the last 80 are kept, without the transient flags', () => {
    const storage = memoryStorage();
    const thread = makeThread(100);
    thread[99] = { ...thread[99], content: 'resposta pela metade', streaming: true, thinking: true };
    saveMessages(storage, 'c', thread);
    const stored = readMessages(storage, 'c');
    expect(stored).toHaveLength(80);
    expect(stored[0].content).toBe('texto 21');
    expect(stored[79]).toEqual({ id: 't-100', role: 'assistant', content: 'resposta pela metade' });
  });

  test('a longer text is stored cut, with a mark; a short one as it is', () => {
    const storage = memoryStorage();
    const huge = 'x'.repeat(10_000_000);
    const tool = { id: 'c1', name: 'view_board', args: huge, result: huge };
    saveMessages(storage, 'c', [
      makeMessage({ id: 'a', role: 'assistant', content: huge, reasoning: huge, tools: [tool] }),
      makeMessage({ id: 'b', role: 'assistant', content: 'curta' }),
      // A cut that would fall inside an emoji keeps it out whole.
      makeMessage({ id: 'e', role: 'assistant', content: `${'y'.repeat(STORED_TEXT_LIMIT - 1)}😀z` }),
    ]);
    const [cut, short, emoji] = readMessages(storage, 'c');
    const kept = 'x'.repeat(STORED_TEXT_LIMIT) + STORED_CUT_MARK;
    expect(cut.content).toBe(kept);
    expect(cut.reasoning).toBe(kept);
    expect(cut.tools).toEqual([{ ...tool, args: kept, result: kept }]);
    expect(short.content).toBe('curta');
    expect(emoji.content).toBe('y'.repeat(STORED_TEXT_LIMIT - 1) + STORED_CUT_MARK);
  });

  test('a full storage is ignored', () => {
    const storage = memoryStorage();
    storage.full = true;
    expect(() => saveMessages(storage, 'c', makeThread(2))).not.toThrow();
  });
});

test('display order: pinned first, then newest first, a missing time counting as 0', () => {
  const list: ChatSession[] = [
    makeSession({ id: 'old', updatedAt: 10 }),
    { ...makeSession({ id: 'none' }), updatedAt: undefined as unknown as number },
    makeSession({ id: 'new', updatedAt: 30 }),
    makeSession({ id: 'geral:u1', updatedAt: 1 }),
  ];
  expect(displayOrder(list, 'u1').map((s) => s.id)).toEqual(['geral:u1', 'new', 'old', 'none']);
});
