// The assistant's answers, typed once. Members keep the core request names, so the learning
// platform's session controller takes this in place of `api`.
import { api } from '../core/api';

export interface PlatformStatus {
  configured?: boolean;
  valid?: boolean;
  user?: string | null;
}

export interface ConnectAnswer {
  user?: string | null;
  unique_name?: string | null;
}

export const assistantApi = {
  chatStatus: () => api.chatStatus<{ online?: boolean }>(),
  ttsStatus: () => api.ttsStatus<{ enabled?: boolean }>(),
  brightspaceStatus: () => api.brightspaceStatus<PlatformStatus>(),
  brightspaceConnect: (cookie: string) => api.brightspaceConnect<ConnectAnswer>(cookie),
  brightspaceDisconnect: () => api.brightspaceDisconnect(),
};
