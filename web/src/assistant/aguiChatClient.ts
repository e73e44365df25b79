// The assistant's conversations and runs as one plain state machine: the list and the active
// conversation's messages (kept in storage), and one run at a time that posts the newest user
// message and folds the streamed events into the reply. Collaborators come in (run request,
// title request, storage, clock), so tables of cases drive it without rendering.
import type { AppStorage } from '../core/appStorage';
import type { AguiRunInput } from './assistantApi';
import { failureText } from '../core/failureText';
import { Store } from '../core/Store';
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

const errorText = (error: unknown): string => failureText(error, String(error));

function titleOf(answer: unknown): string | null {
  if (typeof answer !== 'object' || answer === null) return null;
  const title = (answer as { title?: unknown }).title;
  return typeof title === 'string' && title.trim() !== '' ? title.trim() : null;
}

export class AguiChatClient extends Store<ChatState> {
  private readonly now: () => number;
  private readonly newId: () => string;
  private readonly storage: AppStorage;
  private readonly userId: string | null;
  private abort: AbortController | null = null;
  // The synchronous guard: set before anything else happens, so a second send in the same tick
  // is refused even before the state says "running".
  private busy = false;
  // Events of one network chunk arrive in one go: their changes are stored once, after them.
  private savePending = false;

  constructor(private readonly deps: AguiChatDeps) {
    const now = deps.now ?? (() => Date.now());
    const newId = deps.newId ?? newConversationId;
    const loaded = loadConversations({ storage: deps.storage, userId: deps.userId, now, newId });
    super({
      sessions: loaded.sessions,
      activeId: loaded.activeId,
      messages: readMessages(deps.storage, loaded.activeId),
      run: { kind: 'idle' },
    });
    this.now = now;
    this.newId = newId;
    this.storage = deps.storage;
    this.userId = deps.userId;
  }

  // Once the account is gone (sign-out or another user), nothing of it may be applied or written.
  private live(): boolean {
    if (this.disposed) return false;
    if (!this.deps.sessionIsCurrent()) {
      this.dispose();
      return false;
    }
    return true;
  }

  private commitSessions(sessions: ChatSession[], extra: Partial<ChatState> = {}): void {
    saveSessions(this.storage, sessions);
    this.patch({ ...extra, sessions });
  }

  private activate(id: string, messages: ChatMessage[], sessions = this.getState().sessions): void {
    saveActiveId(this.storage, id);
    saveSessions(this.storage, sessions);
    this.patch({ sessions, activeId: id, messages });
  }

  private scheduleSave(): void {
    if (this.savePending) return;
    this.savePending = true;
    queueMicrotask(() => {
      this.savePending = false;
      const state = this.getState();
      if (this.live()) saveMessages(this.storage, state.activeId, state.messages);
    });
  }

  // The reply of the run is the last message; a change applies only while it still is.
  private updateReply(replyId: string, change: (message: ChatMessage) => ChatMessage): void {
    const state = this.getState();
    const last = state.messages[state.messages.length - 1];
    if (!last || last.id !== replyId) return;
    const next = change(last);
    if (next === last) return;
    this.patch({ messages: [...state.messages.slice(0, -1), next] });
    this.scheduleSave();
  }

  readonly updateSession = (id: string, change: Partial<ChatSession> | ((old: ChatSession) => ChatSession)): void => {
    if (!this.live()) return;
    const { sessions } = this.getState();
    if (!sessions.some((s) => s.id === id)) return;
    this.commitSessions(sessions.map((s) => (s.id === id ? (typeof change === 'function' ? change(s) : { ...s, ...change }) : s)));
  };

  private idle(): boolean {
    return !this.busy && this.getState().run.kind === 'idle';
  }

  private async requestTitle(conversationId: string, userText: string, replyText: string): Promise<void> {
    const session = this.getState().sessions.find((s) => s.id === conversationId);
    if (!session || session.titleEdited || session.titled || replyText === '') return;
    // Asked at most once, whatever the answer.
    this.updateSession(conversationId, { titled: true });
    let title: string | null = null;
    try {
      title = titleOf(await this.deps.chatTitle({ user_text: userText, assistant_text: replyText }));
    } catch {
      return;
    }
    if (title === null || !this.live()) return;
    this.updateSession(conversationId, (old) => (old.titleEdited ? old : { ...old, title }));
  }

  /** Runs one run over `messages` (ending with a user message); false when refused. */
  readonly send = (messages: ChatMessage[]): boolean => {
    if (!this.idle() || !this.live()) return false;
    const last = messages[messages.length - 1];
    if (!last || last.role !== 'user') return false;
    this.busy = true;

    const state = this.getState();
    const conversation = state.sessions.find((s) => s.id === state.activeId);
    const conversationId = state.activeId;
    const runId = this.newId();
    const reply: ChatMessage = { id: this.newId(), role: 'assistant', content: '', tools: [], streaming: true };
    const controller = new AbortController();
    this.abort = controller;
    let collected = '';

    const sessions = state.sessions.map((s) => (s.id === conversationId ? { ...s, updatedAt: this.now() } : s));
    saveSessions(this.storage, sessions);
    saveMessages(this.storage, conversationId, [...messages, reply]);
    this.patch({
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
        const body = await this.deps.runRequest(input, { mestre: conversation?.mestre === true, signal: controller.signal });
        await readAguiStream(body, (event) => {
          if (!this.live()) {
            controller.abort();
            return;
          }
          let unauthorized = false;
          this.updateReply(reply.id, (message) => {
            const step = applyAguiEvent(message, event);
            collected += step.replyText;
            if (step.online) this.deps.onOnline?.();
            unauthorized = step.unauthorized;
            return step.message;
          });
          if (unauthorized) this.deps.raiseUnauthorized();
        });
        if (!this.live()) return;
        this.updateReply(reply.id, (message) => {
          const finished = { ...message, streaming: false, thinking: false };
          const empty = finished.content === '' && (finished.tools ?? []).length === 0 && !finished.error;
          return empty ? { ...finished, error: NO_REPLY_TEXT } : finished;
        });
        ended = true;
      } catch (error) {
        if (!this.live()) return;
        const text = controller.signal.aborted ? STOPPED_TEXT : errorText(error);
        this.updateReply(reply.id, (message) => ({ ...message, streaming: false, thinking: false, error: text }));
      } finally {
        if (this.abort === controller) this.abort = null;
        this.busy = false;
        this.patch({ run: { kind: 'idle' } });
      }
      if (!ended || !this.live()) return;
      void this.requestTitle(conversationId, last.content, collected);
      if (collected !== '') this.deps.onReply?.(reply.id, collected);
    })();
    return true;
  };

  /** Sends a typed text (trimmed); false when nothing was sent, so the composer keeps it. */
  readonly sendText = (text: string): boolean => {
    const content = text.trim();
    if (content === '' || !this.idle()) return false;
    return this.send([...this.getState().messages, { id: this.newId(), role: 'user', content }]);
  };

  readonly retry = (): boolean => {
    if (!this.idle()) return false;
    const { messages } = this.getState();
    let index = -1;
    for (let i = messages.length - 1; i >= 0; i -= 1) {
      if (messages[i].role === 'user') {
        index = i;
        break;
      }
    }
    if (index < 0) return false;
    return this.send(messages.slice(0, index + 1));
  };

  readonly stop = (): void => {
    this.abort?.abort();
  };

  /** Puts a conversation first and makes it active with no messages; false while a run is in progress. */
  readonly addConversation = (session: ChatSession): boolean => {
    if (!this.idle() || !this.live()) return false;
    this.activate(session.id, [], [session, ...this.getState().sessions.filter((s) => s.id !== session.id)]);
    saveMessages(this.storage, session.id, []);
    return true;
  };

  readonly newConversation = (): boolean => this.addConversation(newSession(this.newId(), NEW_CONVERSATION_TITLE, this.now()));

  readonly select = (id: string): boolean => {
    if (!this.idle() || !this.live()) return false;
    const state = this.getState();
    if (id === state.activeId || !state.sessions.some((s) => s.id === id)) return false;
    this.activate(id, readMessages(this.storage, id));
    return true;
  };

  readonly rename = (id: string, title: string): boolean => {
    if (!this.idle() || !this.live() || isPinnedConversation(id, this.userId)) return false;
    const text = cutText(title, RENAME_LIMIT);
    if (text.trim() === '' || !this.getState().sessions.some((s) => s.id === id)) return false;
    this.updateSession(id, { title: text, titleEdited: true });
    return true;
  };

  readonly remove = async (id: string): Promise<boolean> => {
    if (!this.idle() || !this.live()) return false;
    if (isPinnedConversation(id, this.userId)) {
      this.deps.notify?.(PINNED_DELETE_NOTICE);
      return false;
    }
    const session = this.getState().sessions.find((s) => s.id === id);
    if (!session) return false;
    const confirmed = this.deps.confirm
      ? await this.deps.confirm(`Apagar a conversa "${session.title || '?'}"?`, { confirmLabel: 'Apagar', destructive: true })
      : true;
    // A run may have started while the question was open: then nothing changes.
    if (!confirmed || !this.idle() || !this.live() || !this.getState().sessions.some((s) => s.id === id)) return false;
    removeMessages(this.storage, id);
    const state = this.getState();
    let sessions = state.sessions.filter((s) => s.id !== id);
    if (!sessions.some((s) => !isPinnedConversation(s.id, this.userId))) {
      sessions = [newSession(this.newId(), NEW_CONVERSATION_TITLE, this.now()), ...sessions];
    }
    if (state.activeId === id) this.activate(sessions[0].id, readMessages(this.storage, sessions[0].id), sessions);
    else this.commitSessions(sessions);
    return true;
  };

  /** Ends the client: aborts the run; nothing later is applied or saved. */
  override dispose(): void {
    if (this.disposed) return;
    super.dispose();
    this.abort?.abort();
    this.abort = null;
  }
}
