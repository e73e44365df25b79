// Record builders and an in-memory storage for the assistant's tests.
import type { AppStorage } from '../core/appStorage';
import type { ChatMessage, ChatSession } from '../assistant/conversationStore';

let counter = 0;

export function makeSession(over: Partial<ChatSession> = {}): ChatSession {
  counter += 1;
  return { id: `s-${counter}`, title: `Conversa ${counter}`, titleEdited: false, titled: false, updatedAt: 1_000 + counter, ...over };
}

export function makeMessage(over: Partial<ChatMessage> = {}): ChatMessage {
  counter += 1;
  return { id: `m-${counter}`, role: 'user', content: `mensagem ${counter}`, ...over };
}

/** `count` messages alternating user and assistant, numbered from 1. */
export function makeThread(count: number): ChatMessage[] {
  return Array.from({ length: count }, (_, i) =>
    makeMessage({ id: `t-${i + 1}`, role: i % 2 === 0 ? 'user' : 'assistant', content: `texto ${i + 1}` }),
  );
}

export interface MemoryStorage extends AppStorage {
  data: Map<string, string>;
  /** Successful writes so far. */
  writes: number;
  /** When set, every write throws as a full storage does. */
  full: boolean;
  json(key: string): unknown;
}

export function memoryStorage(initial: Record<string, unknown> = {}): MemoryStorage {
  const data = new Map<string, string>();
  for (const [key, value] of Object.entries(initial)) data.set(key, typeof value === 'string' ? value : JSON.stringify(value));
  const storage: MemoryStorage = {
    data,
    writes: 0,
    full: false,
    getItem: (key) => data.get(key) ?? null,
    setItem: (key, value) => {
      if (storage.full) throw new DOMException('quota', 'QuotaExceededError');
      data.set(key, value);
      storage.writes += 1;
    },
    removeItem: (key) => {
      data.delete(key);
    },
    key: (index) => [...data.keys()][index] ?? null,
    get length() {
      return data.size;
    },
    json: (key) => {
      const raw = data.get(key);
      return raw === undefined ? undefined : JSON.parse(raw);
    },
  };
  return storage;
}
