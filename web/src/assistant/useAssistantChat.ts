// The page's adapter over the chat client: one client per signed-in account, ended on unmount and
// whenever the token or the user changes, so a run of the old account never writes again.
import { useEffect, useRef, useState } from 'react';
import { assistantApi } from './assistantApi';
import { appStorage } from '../core/appStorage';
import { currentUserId, getAuthToken } from '../core/apiClient';
import { useAuth } from '../core/AuthProvider';
import { Store } from '../core/Store';
import type { DialogOptions } from '../core/useDialog';
import { useStore } from '../core/useStore';
import { raiseUnauthorized } from '../core/windowEvents';
import { AguiChatClient, type ChatState } from './aguiChatClient';

export interface AssistantChatHandlers {
  onOnline?: () => void;
  onReply?: (messageId: string, text: string) => void;
  confirm?: (message: string, options: DialogOptions) => Promise<boolean>;
  notify?: (message: string) => void;
}

// Followed while no client is made yet: it never changes.
const NO_CHAT = new Store<ChatState | null>(null);

export function useAssistantChat(handlers: AssistantChatHandlers): { client: AguiChatClient | null; state: ChatState | null } {
  const { token, user } = useAuth();
  const userId = user?.user_id ?? null;
  const latest = useRef(handlers);
  latest.current = handlers;
  const [client, setClient] = useState<AguiChatClient | null>(null);

  useEffect(() => {
    const tokenAtStart = getAuthToken();
    const userAtStart = currentUserId();
    const made = new AguiChatClient({
      storage: appStorage,
      runRequest: (input, options) => assistantApi.runAgui(input, options),
      chatTitle: (body) => assistantApi.chatTitle(body),
      userId: userAtStart,
      sessionIsCurrent: () => getAuthToken() === tokenAtStart && currentUserId() === userAtStart,
      raiseUnauthorized: () => raiseUnauthorized(),
      onOnline: () => latest.current.onOnline?.(),
      onReply: (id, text) => latest.current.onReply?.(id, text),
      confirm: (message, options) => latest.current.confirm?.(message, options) ?? Promise.resolve(true),
      notify: (message) => latest.current.notify?.(message),
    });
    setClient(made);
    return () => {
      made.dispose();
      setClient((current) => (current === made ? null : current));
    };
  }, [token, userId]);

  const state = useStore<ChatState | null>(client ?? NO_CHAT);
  return { client, state };
}
