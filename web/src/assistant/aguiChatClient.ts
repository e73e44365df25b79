// The assistant's conversations and runs as one plain state machine: the list and the active
// conversation's messages (kept in storage), and one run at a time that posts the newest user
// message and folds the streamed events into the reply. Collaborators come in (run request,
// title request, storage, clock), so tables of cases drive it without rendering.
import type { AppStorage } from '../core/appStorage';
import { failureText } from '../core/failureText';
import type { DialogOptions } from '../core/useDialog';
import { applyAguiEvent } from './aguiEvents';
import { readAguiStream } from './aguiStream';
import {
  cutText,
  isPinnedConversation,
  loadConversations,
  NEW_CONVERSATION_TITLE,
  newConversationId,
  newSession,
  PINNED_DELETE_NOTICE,
  readMessages,
  removeMessages,
  RENAME_LIMIT,
  saveActiveId,
  saveMessages,
  saveSessions,
  type ChatMessage,
  type ChatSession,
} from './conversationStore';

export const NO_REPLY_TEXT = 'Não recebemos uma resposta. Tente novamente.';
export const STOPPED_TEXT = 'Interrompido por você.';

/** The request body of a run, members in this order. */
export interface AguiRunInput {
  threadId: string;
  runId: string;
  state: Record<string, never>;
  messages: { id: string; role: 'user'; content: string }[];
  tools: never[];
  context: never[];
  forwardedProps: Record<string, never>;
}

export type RunRequest = (
  input: AguiRunInput,
  options: { mestre: boolean; signal: AbortSignal },
) => Promise<ReadableStream<Uint8Array>>;

export type RunState = { kind: 'idle' } | { kind: 'running'; runId: string; conversationId: string; replyId: string };

export interface ChatState {
  sessions: ChatSession[];
  activeId: string;
  /** The active conversation's messages. */
  messages: ChatMessage[];
  run: RunState;
}

export interface AguiChatDeps {
  storage: AppStorage;
  runRequest: RunRequest;
  chatTitle: (body: { user_text: string; assistant_text: string }) => Promise<unknown>;
  userId: string | null;
  /** False once the account this client was made for signed out or changed. */
  sessionIsCurrent: () => boolean;
  raiseUnauthorized: () => void;
  now?: () => number;
  newId?: () => string;
  onOnline?: () => void;
  /** Called after a run that ended normally with a reply text, to speak it when the voice is on. */
  onReply?: (messageId: string, text: string) => void;
  confirm?: (message: string, options: DialogOptions) => Promise<boolean>;
  notify?: (message: string) => void;
}

export interface AguiChatClient {
  getState(): ChatState;
  subscribe(listener: () => void): () => void;
  /** Runs one run over `messages` (ending with a user message); false when refused. */
  send(messages: ChatMessage[]): boolean;
  /** Sends a typed text (trimmed); false when nothing was sent, so the composer keeps it. */
  sendText(text: string): boolean;
  stop(): void;
  retry(): boolean;
  updateSession(id: string, change: Partial<ChatSession> | ((old: ChatSession) => ChatSession)): void;
  /** Puts a conversation first and makes it active with no messages; false while a run is in progress. */
  addConversation(session: ChatSession): boolean;
  newConversation(): boolean;
  select(id: string): boolean;
  rename(id: string, title: string): boolean;
  remove(id: string): Promise<boolean>;
  /** Ends the client: aborts the run; nothing later is applied or saved. */
  dispose(): void;
}

const errorText = (error: unknown): string => failureText(error, String(error));

function titleOf(answer: unknown): string | null {
  if (typeof answer !== 'object' || answer === null) return null;
  const title = (answer as { title?: unknown }).title;
  return typeof title === 'string' && title.trim() !== '' ? title.trim() : null;
}

export function createAguiChatClient(deps: AguiChatDeps): AguiChatClient {
  const now = deps.now ?? (() => Date.now());
  const newId = deps.newId ?? newConversationId;
  const { storage, userId } = deps;
  const listeners = new Set<() => void>();
  let disposed = false;
  let abort: AbortController | null = null;
  // The synchronous guard: set before anything else happens, so a second send in the same tick
  // is refused even before the state says "running".
  let busy = false;

  const loaded = loadConversations({ storage, userId, now, newId });
  let state: ChatState = {
    sessions: loaded.sessions,
    activeId: loaded.activeId,
    messages: readMessages(storage, loaded.activeId),
    run: { kind: 'idle' },
  };

  // Once the account is gone (sign-out or another user), nothing of it may be applied or written.
  function live(): boolean {
    if (disposed) return false;
    if (!deps.sessionIsCurrent()) {
      dispose();
      return false;
    }
    return true;
  }

  function setState(next: ChatState): void {
    state = next;
    for (const listener of [...listeners]) listener();
  }

  function commitSessions(sessions: ChatSession[], extra: Partial<ChatState> = {}): void {
    saveSessions(storage, sessions);
    setState({ ...state, ...extra, sessions });
  }

  function activate(id: string, messages: ChatMessage[], sessions = state.sessions): void {
    saveActiveId(storage, id);
    saveSessions(storage, sessions);
    setState({ ...state, sessions, activeId: id, messages });
  }

  // Events of one network chunk arrive in one go: their changes are stored once, after them.
  let savePending = false;
  function scheduleSave(): void {
    if (savePending) return;
    savePending = true;
    queueMicrotask(() => {
      savePending = false;
      if (live()) saveMessages(storage, state.activeId, state.messages);
    });
  }

  // The reply of the run is the last message; a change applies only while it still is.
  function updateReply(replyId: string, change: (message: ChatMessage) => ChatMessage): void {
    const last = state.messages[state.messages.length - 1];
    if (!last || last.id !== replyId) return;
    const next = change(last);
    if (next === last) return;
    setState({ ...state, messages: [...state.messages.slice(0, -1), next] });
    scheduleSave();
  }

  function updateSession(id: string, change: Partial<ChatSession> | ((old: ChatSession) => ChatSession)): void {
    if (!live()) return;
    if (!state.sessions.some((s) => s.id === id)) return;
    const sessions = state.sessions.map((s) => (s.id === id ? (typeof change === 'function' ? change(s) : { ...s, ...change }) : s));
    commitSessions(sessions);
  }

  function idle(): boolean {
    return !busy && state.run.kind === 'idle';
  }

  async function requestTitle(conversationId: string, userText: string, replyText: string): Promise<void> {
    const session = state.sessions.find((s) => s.id === conversationId);
    if (!session || session.titleEdited || session.titled || replyText === '') return;
    // Asked at most once, whatever the answer.
    updateSession(conversationId, { titled: true });
    let title: string | null = null;
    try {
      title = titleOf(await deps.chatTitle({ user_text: userText, assistant_text: replyText }));
    } catch {
      return;
    }
    if (title === null || !live()) return;
    updateSession(conversationId, (old) => (old.titleEdited ? old : { ...old, title }));
  }

  function send(messages: ChatMessage[]): boolean {
    if (!idle() || !live()) return false;
    const last = messages[messages.length - 1];
    if (!last || last.role !== 'user') return false;
    busy = true;

    const conversation = state.sessions.find((s) => s.id === state.activeId);
    const conversationId = state.activeId;
    const runId = newId();
    const reply: ChatMessage = { id: newId(), role: 'assistant', content: '', tools: [], streaming: true };
    const controller = new AbortController();
    abort = controller;
    let collected = '';

    const sessions = state.sessions.map((s) => (s.id === conversationId ? { ...s, updatedAt: now() } : s));
    saveSessions(storage, sessions);
    saveMessages(storage, conversationId, [...messages, reply]);
    setState({
      ...state,
      sessions,
      messages: [...messages, reply],
      run: { kind: 'running', runId, conversationId, replyId: reply.id },
    });

    const input: AguiRunInput = {
      threadId: conversationId,
      runId,
      state: {},
      messages: [{ id: last.id, role: 'user', content: last.content }],
      tools: [],
      context: [],
      forwardedProps: {},
    };

    void (async () => {
      let ended = false;
      try {
        const body = await deps.runRequest(input, { mestre: conversation?.mestre === true, signal: controller.signal });
        await readAguiStream(body, (event) => {
          if (!live()) {
            controller.abort();
            return;
          }
          let unauthorized = false;
          updateReply(reply.id, (message) => {
            const step = applyAguiEvent(message, event);
            collected += step.replyText;
            if (step.online) deps.onOnline?.();
            unauthorized = step.unauthorized;
            return step.message;
          });
          if (unauthorized) deps.raiseUnauthorized();
        });
        if (!live()) return;
        updateReply(reply.id, (message) => {
          const finished = { ...message, streaming: false, thinking: false };
          const empty = finished.content === '' && (finished.tools ?? []).length === 0 && !finished.error;
          return empty ? { ...finished, error: NO_REPLY_TEXT } : finished;
        });
        ended = true;
      } catch (error) {
        if (!live()) return;
        const text = controller.signal.aborted ? STOPPED_TEXT : errorText(error);
        updateReply(reply.id, (message) => ({ ...message, streaming: false, thinking: false, error: text }));
      } finally {
        if (abort === controller) abort = null;
        busy = false;
        if (!disposed) setState({ ...state, run: { kind: 'idle' } });
      }
      if (!ended || !live()) return;
      void requestTitle(conversationId, last.content, collected);
      if (collected !== '') deps.onReply?.(reply.id, collected);
    })();
    return true;
  }

  function sendText(text: string): boolean {
    const content = text.trim();
    if (content === '' || !idle()) return false;
    return send([...state.messages, { id: newId(), role: 'user', content }]);
  }

  function retry(): boolean {
    if (!idle()) return false;
    let index = -1;
    for (let i = state.messages.length - 1; i >= 0; i -= 1) {
      if (state.messages[i].role === 'user') {
        index = i;
        break;
      }
    }
    if (index < 0) return false;
    return send(state.messages.slice(0, index + 1));
  }

  function stop(): void {
    abort?.abort();
  }

  function addConversation(session: ChatSession): boolean {
    if (!idle() || !live()) return false;
    activate(session.id, [], [session, ...state.sessions.filter((s) => s.id !== session.id)]);
    saveMessages(storage, session.id, []);
    return true;
  }

  function newConversation(): boolean {
    return addConversation(newSession(newId(), NEW_CONVERSATION_TITLE, now()));
  }

  function select(id: string): boolean {
    if (!idle() || !live()) return false;
    if (id === state.activeId || !state.sessions.some((s) => s.id === id)) return false;
    activate(id, readMessages(storage, id));
    return true;
  }

  function rename(id: string, title: string): boolean {
    if (!idle() || !live() || isPinnedConversation(id, userId)) return false;
    const text = cutText(title, RENAME_LIMIT);
    if (text.trim() === '' || !state.sessions.some((s) => s.id === id)) return false;
    updateSession(id, { title: text, titleEdited: true });
    return true;
  }

  async function remove(id: string): Promise<boolean> {
    if (!idle() || !live()) return false;
    if (isPinnedConversation(id, userId)) {
      deps.notify?.(PINNED_DELETE_NOTICE);
      return false;
    }
    const session = state.sessions.find((s) => s.id === id);
    if (!session) return false;
    const confirmed = deps.confirm
      ? await deps.confirm(`Apagar a conversa "${session.title || '?'}"?`, { confirmLabel: 'Apagar', destructive: true })
      : true;
    // A run may have started while the question was open: then nothing changes.
    if (!confirmed || !idle() || !live() || !state.sessions.some((s) => s.id === id)) return false;
    removeMessages(storage, id);
    let sessions = state.sessions.filter((s) => s.id !== id);
    if (!sessions.some((s) => !isPinnedConversation(s.id, userId))) {
      sessions = [newSession(newId(), NEW_CONVERSATION_TITLE, now()), ...sessions];
    }
    if (state.activeId === id) activate(sessions[0].id, readMessages(storage, sessions[0].id), sessions);
    else commitSessions(sessions);
    return true;
  }

  function dispose(): void {
    if (disposed) return;
    disposed = true;
    abort?.abort();
    abort = null;
    listeners.clear();
  }

  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    send,
    sendText,
    stop,
    retry,
    updateSession,
    addConversation,
    newConversation,
    select,
    rename,
    remove,
    dispose,
  };
}
