// The workspace's answers, typed once: the board, the wishes, the analytics, the account's access
// consent and the profile map. Members keep the core request names, so a page or a controller can
// take this in place of `api`.
import { api, type PathId } from '../core/api';
import type { TeachingJob } from '../study/kit/teaching';
import type { AnalyticsSummary } from './analyticsCharts';
import type { BoardCard, BoardLabel, BoardResponse, BoardStats, BulkCardResult } from './boardRecords';
import type { ExpLogEntry } from './characterCharts';
import type { McpGrant, McpOAuthRequest } from './mcpAccess';
import type { ProfileMap } from './profileMap';
import type { Wish } from './wishRecords';

type Args<K extends keyof typeof api> = Parameters<(typeof api)[K]>;

/** A new access key: shown once, when it is made. */
export interface CreatedKey {
  name: string;
  token: string;
}

export const workspaceApi = {
  getBoard: () => api.getBoard<BoardResponse>(),
  getBoardLabels: () => api.getBoardLabels<BoardLabel[] | null>(),
  getBoardStats: () => api.getBoardStats<BoardStats>(),
  bulkBoardCards: (...args: Args<'bulkBoardCards'>) => api.bulkBoardCards<BulkCardResult>(...args),
  /** The energy left after the card, when the service tells it. */
  createBoardCard: (...args: Args<'createBoardCard'>) => api.createBoardCard<{ card?: BoardCard; stamina_current?: unknown } | null>(...args),
  addCardLabel: (...args: Args<'addCardLabel'>) => api.addCardLabel<{ label_id?: string }>(...args),
  listWishes: () => api.listWishes<Wish[]>(),
  getAnalytics: () => api.getAnalytics<AnalyticsSummary>(),
  getGameExpLog: (...args: Args<'getGameExpLog'>) => api.getGameExpLog<ExpLogEntry[]>(...args),
  listMcpAccess: () => api.listMcpAccess<McpGrant[]>(),
  getMcpConfig: () => api.getMcpConfig<{ url?: string }>(),
  createMcpAccess: (...args: Args<'createMcpAccess'>) => api.createMcpAccess<CreatedKey>(...args),
  updateMcpAccess: (...args: Args<'updateMcpAccess'>) => api.updateMcpAccess(...args),
  revokeMcpAccess: (...args: Args<'revokeMcpAccess'>) => api.revokeMcpAccess(...args),
  getMcpOAuthRequest: (...args: Args<'getMcpOAuthRequest'>) => api.getMcpOAuthRequest<McpOAuthRequest>(...args),
  decideMcpOAuthRequest: (...args: Args<'decideMcpOAuthRequest'>) => api.decideMcpOAuthRequest<{ redirect_url?: string }>(...args),
  getProfileMap: () => api.getProfileMap<ProfileMap>(),
  getTeachingJob: (id: PathId) => api.getTeachingJob<TeachingJob>(id),
  consolidateProfile: (...args: Args<'consolidateProfile'>) => api.consolidateProfile<{ id?: PathId | null }>(...args),
  configureProfileRefresh: (...args: Args<'configureProfileRefresh'>) => api.configureProfileRefresh(...args),
  deleteMemory: (...args: Args<'deleteMemory'>) => api.deleteMemory(...args),
  updateMemory: (...args: Args<'updateMemory'>) => api.updateMemory(...args),
  confirmProfile: (...args: Args<'confirmProfile'>) => api.confirmProfile(...args),
};
