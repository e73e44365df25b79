// The workspace's endpoints, one line each with its answer: the board, the wishes, the analytics,
// the memories and the profile map, the account's access consent, and the staff console.
import { defineApi } from '../core/api';
import { del, get, op, patch, post, put, query, requireUserId, seg, send, uid, type PathId } from '../core/apiClient';
import { teachingApi } from '../study/kit/teachingApi';
import {
  auditPath,
  customerPath,
  customersPath,
  traceDetailPath,
  tracesPath,
  type AdminJob,
  type ConfigVersion,
  type CustomerDetail,
  type TraceDetail,
} from './adminRecords';
import type { AnalyticsSummary } from './analyticsCharts';
import type { BoardCard, BoardLabel, BoardResponse, BoardStats, BulkCardResult } from './boardRecords';
import type { McpGrant, McpOAuthRequest } from './mcpAccess';
import type { ProfileMap } from './profileMap';
import type { Wish } from './wishRecords';

/** A new access key: shown once, when it is made. */
export interface CreatedKey {
  name: string;
  token: string;
}

/** What the staff service says the account may do. */
export interface AdminAccess {
  capabilities?: string[];
  [member: string]: unknown;
}

/** The answer to a configuration action: an evaluation comes back as a job to follow. */
export interface ConfigAction {
  kind?: string;
  id?: string;
  status?: string;
  registry_state?: string;
}

export const workspaceApi = defineApi({
  // Task board
  getBoard: op(() => get<BoardResponse>('/board')),
  getBoardStats: op(() => get<BoardStats>('/board/stats')),
  getBoardLabels: op(() => get<BoardLabel[] | null>('/board/labels')),
  /** The energy left after the card, when the service tells it. */
  createBoardCard: op((body: unknown) => post<{ card?: BoardCard; stamina_current?: unknown } | null>('/board/cards', body)),
  updateBoardCard: op((cardId: PathId, body: unknown) => patch<unknown>(`/board/cards/${seg(cardId)}`, body)),
  moveBoardCard: op((cardId: PathId, list: string, extra: Record<string, unknown> = {}) => post<unknown>(`/board/cards/${seg(cardId)}/move`, { list, ...extra })),
  addCardLabel: op((cardId: PathId, name: string) => post<{ label_id?: string }>(`/board/cards/${seg(cardId)}/labels`, { name })),
  removeCardLabel: op((cardId: PathId, label: PathId) => del<unknown>(`/board/cards/${seg(cardId)}/labels/${seg(label)}`)),
  archiveBoardCard: op((cardId: PathId) => del<unknown>(`/board/cards/${seg(cardId)}`)),
  bulkBoardCards: op((body: unknown) => post<BulkCardResult>('/board/cards/bulk', body)),

  // Goals
  listWishes: op((status?: string) => get<Wish[]>(`/game/wishes/${uid()}${query({ status })}`)),
  getWishQuests: op((wishId: PathId) => get<unknown>(`/game/wishes/${uid()}/${seg(wishId)}/quests`)),
  planWish: op((title: string, description = '') => post<unknown>('/wishes/plan', { title, description })),
  updateWish: op((wishId: PathId, body: unknown) => put<unknown>(`/game/wishes/${uid()}/${seg(wishId)}`, body)),
  deleteWish: op((wishId: PathId) => del<unknown>(`/game/wishes/${uid()}/${seg(wishId)}`)),

  // Progress
  getAnalytics: op(() => get<AnalyticsSummary>('/analytics/summary')),
  getDownloadMetrics: op((days = 30) => get<unknown>(`/analytics/downloads${query({ days })}`)),

  // Profile and memories
  getProfileMap: op(() => get<ProfileMap>('/profile/map')),
  consolidateProfile: op((body: unknown) => post<{ id?: PathId | null }>('/profile/consolidate', body)),
  configureProfileRefresh: op((automatic: boolean) => post<unknown>('/profile/settings', { automatic })),
  confirmProfile: op((body: unknown) => post<unknown>('/profile/confirm', body)),
  listMemories: op(() => get<unknown>(`/memories/${uid()}`)),
  searchMemories: op((queryText: string, top_k = 10) => post<unknown>('/memories/search', { query: queryText, user_id: requireUserId(), top_k })),
  deleteMemory: op((id: PathId) => del<unknown>(`/memories/${seg(id)}`)),
  // The user's own correction of a memory; the answer is not read.
  updateMemory: op((id: PathId, body: { data: string; metadata: { user_confirmed: true } }) => patch<unknown>(`/memories/${seg(id)}`, body).then(() => undefined)),
  memoryAudit: op((days = 7) => get<unknown>(`/memories/audit/${uid()}${query({ days, limit: 300 })}`)),
  explainMemoryDecision: op(({ messages, text, metadata }: { messages: unknown; text: unknown; metadata: unknown }) => post<unknown>('/memories/why', { messages, text, metadata })),

  // Outside agents
  getMcpConfig: op(() => get<{ url?: string }>('/integrations/mcp/config')),
  getMcpOAuthRequest: op((id: PathId) => get<McpOAuthRequest>(`/integrations/mcp/oauth/requests/${seg(id)}`)),
  decideMcpOAuthRequest: op((id: PathId, body: unknown) => post<{ redirect_url?: string }>(`/integrations/mcp/oauth/requests/${seg(id)}/decision`, body)),
  listMcpAccess: op(() => get<McpGrant[]>('/integrations/mcp')),
  createMcpAccess: op((body: unknown) => post<CreatedKey>('/integrations/mcp', body)),
  updateMcpAccess: op((id: PathId, body: unknown) => patch<unknown>(`/integrations/mcp/${seg(id)}`, body)),
  revokeMcpAccess: op((id: PathId) => del<unknown>(`/integrations/mcp/${seg(id)}`)),

  // Staff service: one request under /admin for every console endpoint below.
  admin: op((path: string, method?: string | null, body?: unknown) => send<unknown>(method ?? 'GET', `/admin/${path}`, body ?? undefined)),
  exportCustomerArchive: op((id: PathId, reason: string) => post<Blob>(`/admin/customers/${seg(id)}/archive`, { reason }, { responseType: 'blob' })),
});

// A console endpoint: its staff request (path, method, body; only the members it has, as the
// request records them) and the answer it reads.
const staff =
  <T, A extends unknown[]>(request: (...args: A) => Parameters<typeof workspaceApi.admin>) =>
  (...args: A): Promise<T> =>
    op(() => workspaceApi.admin(...request(...args)) as Promise<T>)();

/** The staff console's endpoints. */
export const staffApi = {
  getAccess: staff<AdminAccess, []>(() => ['access']),
  listCustomers: staff<unknown, [query: string, page: number]>((q, page) => [customersPath(q, page)]),
  listTraces: staff<unknown, [page: number, days: number, stage: string, userId: string]>((page, days, stage, userId) => [tracesPath(page, days, stage, userId)]),
  listAudit: staff<unknown, [page: number]>((page) => [auditPath(page)]),
  listConfigs: staff<unknown, []>(() => ['configs']),
  getCustomer: staff<CustomerDetail, [id: string]>((id) => [customerPath(id)]),
  getTrace: staff<TraceDetail, [id: string, content: boolean]>((id, content) => [traceDetailPath(id, content)]),
  setCustomerStatus: staff<unknown, [id: string, body: { reason: string; status: string }]>((id, body) => [customerPath(id, '/status'), 'PATCH', body]),
  revokeCustomerSessions: staff<unknown, [id: string, reason: string]>((id, reason) => [customerPath(id, '/revoke-sessions'), 'POST', { reason }]),
  deleteCustomer: staff<AdminJob, [id: string, body: { reason: string; confirmation_email: string }]>((id, body) => [customerPath(id, '/delete'), 'POST', body]),
  exportCustomerArchive: (id: PathId, reason: string) => workspaceApi.exportCustomerArchive(id, reason),
  getJob: (id: string) => teachingApi.getTeachingJob(id),
  listModels: staff<{ models?: string[] }, []>(() => ['models']),
  getConfigVersions: staff<{ versions?: ConfigVersion[] }, [name: string]>((name) => [`configs/${seg(name)}`]),
  saveConfigDraft: staff<ConfigAction, [name: string, body: Record<string, string>]>((name, body) => [`configs/${seg(name)}/versions`, 'POST', body]),
  evaluateConfigVersion: staff<ConfigAction, [name: string, version: PathId]>((name, version) => [`configs/${seg(name)}/versions/${seg(version)}/evaluate`, 'POST', {}]),
  activateConfigVersion: staff<ConfigAction, [name: string, body: { version: unknown; reason: string }]>((name, body) => [`configs/${seg(name)}/activate`, 'POST', body]),
};
