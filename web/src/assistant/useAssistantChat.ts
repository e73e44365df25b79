// The page's adapter over the chat client: one client for the page's account, owned by the page
// and ended with it. The page is drawn anew for each account (see ArquitetoPage), so a run of the
// old account never writes again.
import { assistantApi } from './assistantApi';
import { appStorage } from '../core/appStorage';
import { currentUserId, getAuthToken } from '../core/apiClient';
import type { DialogOptions } from '../core/useDialog';
import { useLatest } from '../core/useLatest';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { raiseUnauthorized } from '../core/windowEvents';
import { AguiChatClient, type ChatState } from './aguiChatClient';

export interface AssistantChatHandlers {
  onOnline?: () => void;
  onReply?: (messageId: string, text: string) => void;
  confirm?: (message: string, options: DialogOptions) => Promise<boolean>;
  notify?: (message: string) => void;
}

export function useAssistantChat(handlers: AssistantChatHandlers): { client: AguiChatClient; state: ChatState } {
  const latest = useLatest(handlers);
  const client = useOwnedStore(() => {
    const tokenAtStart = getAuthToken();
    const userAtStart = currentUserId();
    return new AguiChatClient({
      storage: appStorage,
      runRequest: (input, options) => assistantApi.runAgui(input, options),
      chatTitle: (body) => assistantApi.chatTitle(body),
      userId: userAtStart,
      sessionIsCurrent: () => getAuthToken() === tokenAtStart && currentUserId() === userAtStart,
      raiseUnauthorized: () => raiseUnauthorized(),
      onOnline: () => latest().onOnline?.(),
      onReply: (id, text) => latest().onReply?.(id, text),
      confirm: (message, options) => latest().confirm?.(message, options) ?? Promise.resolve(true),
      notify: (message) => latest().notify?.(message),
    });
  });
  const state = useStore(client);
  return { client, state };
}
