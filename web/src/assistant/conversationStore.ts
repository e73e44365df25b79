// The assistant's conversations and the recent messages of each one, kept in web storage so they
// survive restarts (the full history lives on the service under the conversation id). One
// conversation is pinned: "📌 Geral" always exists, comes first and is never renamed or deleted.
import type { AppStorage } from '../core/appStorage';

export interface ToolCall {
  id: string;
  name: string;
  /** The argument text as it streamed in. */
  args: string;
  result?: string;
}

export interface ChatMessage {
  id: string;
  role: 'user' | 'assistant';
  content: string;
  tools?: ToolCall[];
  reasoning?: string;
  error?: string;
  /** Transient: never stored. */
  streaming?: boolean;
  /** Transient: never stored. */
  thinking?: boolean;
}

export interface ChatSession {
  id: string;
  title: string;
  /** Set by the user or the program: never replaced by an automatic title. */
  titleEdited: boolean;
  /** An automatic title was asked for once already. */
  titled: boolean;
  updatedAt: number;
  /** A guided focus-session conversation. */
  mestre?: boolean;
}

export const SESSIONS_KEY = 'arquiteto_sessions_v1';
export const ACTIVE_KEY = 'arquiteto_active_v1';
export const MESSAGES_KEY_PREFIX = 'arquiteto_chat_v1:';
export const LEGACY_MESSAGES_KEY = 'arquiteto_chat_v1';
export const LEGACY_THREAD_KEY = 'arquiteto_thread_v1';

export const CHAT_HISTORY_LIMIT = 80;
export const PINNED_TITLE = '📌 Geral';
export const NEW_CONVERSATION_TITLE = 'Nova conversa';
export const LEGACY_TITLE = 'Conversa anterior';
export const LEGACY_TITLE_LIMIT = 40;
export const RENAME_LIMIT = 60;
export const PINNED_DELETE_NOTICE =
  'A seção Geral é permanente: ela guarda as diretrizes que o Sistema inteiro segue. Para remover uma diretriz específica, use a página Memórias.';

const GENERAL_ID = 'geral';

export function newConversationId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return `${Date.now()}-${Math.random().toString(36).slice(2)}`;
}

export function pinnedConversationId(userId: string | null): string {
  return userId ? `${GENERAL_ID}:${userId}` : GENERAL_ID;
}

export function isPinnedConversation(id: string, userId: string | null): boolean {
  return id === GENERAL_ID || id === pinnedConversationId(userId);
}

/** The first `limit` characters (whole code points, so no emoji is cut in half). */
export function cutText(text: string, limit: number): string {
  const points = Array.from(text);
  return points.length > limit ? points.slice(0, limit).join('') : text;
}

function readJsonList(storage: AppStorage, key: string): unknown[] {
  try {
    const raw = storage.getItem(key);
    if (raw === null) return [];
    const value: unknown = JSON.parse(raw);
    return Array.isArray(value) ? value : [];
  } catch {
    return [];
  }
}

// A full or refused storage is not the page's problem: it keeps working from memory.
function write(storage: AppStorage, key: string, value: string): void {
  try {
    storage.setItem(key, value);
  } catch {
    /* ignored */
  }
}

function remove(storage: AppStorage, key: string): void {
  try {
    storage.removeItem(key);
  } catch {
    /* ignored */
  }
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isSession(value: unknown): value is ChatSession {
  return isRecord(value) && typeof value.id === 'string' && value.id !== '';
}

function isMessage(value: unknown): value is ChatMessage {
  return isRecord(value) && typeof value.id === 'string' && (value.role === 'user' || value.role === 'assistant');
}

export function readSessions(storage: AppStorage): ChatSession[] {
  return readJsonList(storage, SESSIONS_KEY)
    .filter(isSession)
    .map((s) => ({ ...s, title: typeof s.title === 'string' ? s.title : '' }));
}

export function saveSessions(storage: AppStorage, sessions: ChatSession[]): void {
  write(storage, SESSIONS_KEY, JSON.stringify(sessions));
}

export function readMessages(storage: AppStorage, conversationId: string): ChatMessage[] {
  return readJsonList(storage, MESSAGES_KEY_PREFIX + conversationId)
    .filter(isMessage)
    .map((m) => ({ ...m, content: typeof m.content === 'string' ? m.content : '' }));
}

// The most characters of one stored text (a message, its reasoning, a tool's arguments or result):
// 80 messages of this size still fit web storage beside the rest of the page's keys.
export const STORED_TEXT_LIMIT = 20_000;
/** Ends a stored text that was cut; the full text stays on the service. */
export const STORED_CUT_MARK = '\n\n[… mensagem cortada: longa demais para guardar no aparelho]';

// Cuts by UTF-16 units, never inside a surrogate pair; linear in the kept part only.
function storedText(text: string): string {
  if (text.length <= STORED_TEXT_LIMIT) return text;
  let end = STORED_TEXT_LIMIT;
  const last = text.charCodeAt(end - 1);
  if (last >= 0xd800 && last <= 0xdbff) end -= 1;
  return text.slice(0, end) + STORED_CUT_MARK;
}

function storedTool(tool: ToolCall): ToolCall {
  const kept: ToolCall = { ...tool, args: typeof tool.args === 'string' ? storedText(tool.args) : '' };
  if (typeof tool.result === 'string') kept.result = storedText(tool.result);
  return kept;
}

/** The stored form of a message list: the last 80, without the transient flags, each text cut to size. */
export function storedMessages(messages: ChatMessage[]): ChatMessage[] {
  return messages.slice(-CHAT_HISTORY_LIMIT).map(({ streaming: _s, thinking: _t, ...kept }) => {
    const message: ChatMessage = { ...kept, content: storedText(kept.content) };
    if (typeof kept.reasoning === 'string') message.reasoning = storedText(kept.reasoning);
    if (typeof kept.error === 'string') message.error = storedText(kept.error);
    if (Array.isArray(kept.tools)) message.tools = kept.tools.map(storedTool);
    return message;
  });
}

export function saveMessages(storage: AppStorage, conversationId: string, messages: ChatMessage[]): void {
  write(storage, MESSAGES_KEY_PREFIX + conversationId, JSON.stringify(storedMessages(messages)));
}

export function removeMessages(storage: AppStorage, conversationId: string): void {
  remove(storage, MESSAGES_KEY_PREFIX + conversationId);
}

export function readActiveId(storage: AppStorage): string | null {
  try {
    return storage.getItem(ACTIVE_KEY);
  } catch {
    return null;
  }
}

export function saveActiveId(storage: AppStorage, id: string): void {
  write(storage, ACTIVE_KEY, id);
}

export function newSession(id: string, title: string, now: number, extra: Partial<ChatSession> = {}): ChatSession {
  return { id, title, titleEdited: false, titled: false, updatedAt: now, ...extra };
}

export interface StoreContext {
  storage: AppStorage;
  userId: string | null;
  now: () => number;
  newId: () => string;
}

// The pinned conversation exists under the signed-in user's id: a "geral" conversation made while
// no user was known takes that id with its messages, and the pinned one goes to the front.
export function pinGeneralConversation(sessions: ChatSession[], context: StoreContext): ChatSession[] {
  const { storage } = context;
  const pinnedId = pinnedConversationId(context.userId);
  let list = sessions;
  if (pinnedId !== GENERAL_ID && list.some((s) => s.id === GENERAL_ID) && !list.some((s) => s.id === pinnedId)) {
    list = list.map((s) => (s.id === GENERAL_ID ? { ...s, id: pinnedId } : s));
    if (readMessages(storage, pinnedId).length === 0) {
      saveMessages(storage, pinnedId, readMessages(storage, GENERAL_ID));
    }
    removeMessages(storage, GENERAL_ID);
  }
  const existing = list.find((s) => s.id === pinnedId);
  const pinned: ChatSession = existing
    ? { ...existing, title: PINNED_TITLE, titleEdited: true }
    : { id: pinnedId, title: PINNED_TITLE, titleEdited: true, titled: true, updatedAt: context.now() };
  return [pinned, ...list.filter((s) => s.id !== pinnedId)];
}

function migrateLegacyThread(sessions: ChatSession[], context: StoreContext): ChatSession[] {
  const { storage } = context;
  let threadId: string | null = null;
  try {
    threadId = storage.getItem(LEGACY_THREAD_KEY);
  } catch {
    threadId = null;
  }
  if (!threadId || sessions.some((s) => s.id === threadId)) return sessions;
  const messages = readJsonList(storage, LEGACY_MESSAGES_KEY).filter(isMessage);
  const firstUser = messages.find((m) => m.role === 'user' && typeof m.content === 'string' && m.content !== '');
  const title = cutText(firstUser?.content ?? LEGACY_TITLE, LEGACY_TITLE_LIMIT);
  saveMessages(storage, threadId, messages);
  remove(storage, LEGACY_MESSAGES_KEY);
  remove(storage, LEGACY_THREAD_KEY);
  return [newSession(threadId, title, context.now()), ...sessions];
}

/** Run once when the page mounts: the list (migrated, pinned first, saved) and the active id. */
export function loadConversations(context: StoreContext): { sessions: ChatSession[]; activeId: string } {
  let sessions = readSessions(context.storage);
  sessions = migrateLegacyThread(sessions, context);
  if (sessions.length === 0) sessions = [newSession(context.newId(), NEW_CONVERSATION_TITLE, context.now())];
  sessions = pinGeneralConversation(sessions, context);
  saveSessions(context.storage, sessions);
  const stored = readActiveId(context.storage);
  const activeId = stored !== null && sessions.some((s) => s.id === stored) ? stored : sessions[0].id;
  return { sessions, activeId };
}

/** The list as shown: the pinned conversation first, then the newest first. */
export function displayOrder(sessions: ChatSession[], userId: string | null): ChatSession[] {
  const stamp = (s: ChatSession) => (typeof s.updatedAt === 'number' && Number.isFinite(s.updatedAt) ? s.updatedAt : 0);
  return sessions
    .map((s, index) => ({ s, index }))
    .sort((a, b) => {
      const pa = isPinnedConversation(a.s.id, userId) ? 1 : 0;
      const pb = isPinnedConversation(b.s.id, userId) ? 1 : 0;
      if (pa !== pb) return pb - pa;
      return stamp(b.s) - stamp(a.s) || a.index - b.index;
    })
    .map(({ s }) => s);
}
