// Every request the pages make to the service, each a thin call over apiFetch that builds the
// path, the query and the body. Each feature types the answers it reads once, in its own
// `<feature>Api.ts` (`workspaceApi.getBoard()`); the few the core reads itself are typed here.
import { API_BASE } from './config';
import {
  ApiError,
  apiFetch,
  getAuthToken,
  readDetail,
  requireUserId,
  SESSION_CHANGED_STATUS,
  type ApiFetchOptions,
} from './apiClient';
import type { GameProfile } from './gameProfile';
import { raiseUnauthorized } from './windowEvents';

export type PathId = string | number;

export const INVALID_ID_TEXT = 'Identificador inválido.';
export const UPLOAD_SESSION_CHANGED_TEXT = 'A sessão mudou durante o upload.';

// One path segment from a caller's id. Encoding keeps "/", "?" and "#" inside the segment, and
// "." / ".." (which a URL parser would resolve against the path) are refused, so a user-named id
// can only ever address its own resource.
export function seg(id: PathId): string {
  const text = String(id);
  if (text === '' || text === '.' || text === '..') throw new Error(INVALID_ID_TEXT);
  return encodeURIComponent(text);
}

function uid(): string {
  return seg(requireUserId());
}

function present(value: unknown): boolean {
  return value !== undefined && value !== null && value !== '';
}

// "?name=value" for each present value, in order; "" when none is.
function query(params: Record<string, unknown>): string {
  const parts = Object.entries(params)
    .filter(([, value]) => present(value))
    .map(([name, value]) => `${name}=${encodeURIComponent(String(value))}`);
  return parts.length > 0 ? `?${parts.join('&')}` : '';
}

function formQuery(params: URLSearchParams): string {
  const text = params.toString();
  return text ? `?${text}` : '';
}

function get<T>(path: string, options: ApiFetchOptions = {}): Promise<T> {
  return apiFetch<T>(path, { ...options, method: 'GET' });
}

function send<T>(method: string, path: string, body?: unknown, options: ApiFetchOptions = {}): Promise<T> {
  return apiFetch<T>(path, { ...options, method, ...(body === undefined ? {} : { body: JSON.stringify(body) }) });
}

const post = <T>(path: string, body?: unknown, options?: ApiFetchOptions) => send<T>('POST', path, body, options);
const put = <T>(path: string, body?: unknown) => send<T>('PUT', path, body);
const patch = <T>(path: string, body?: unknown) => send<T>('PATCH', path, body);
const del = <T>(path: string) => send<T>('DELETE', path);

// Runs the path building inside the promise, so a missing user or a refused id rejects the call
// (after raising "auth:unauthorized" for the missing user) and nothing is sent.
function op<A extends unknown[], R>(build: (...args: A) => Promise<R>): (...args: A) => Promise<R> {
  return (...args: A) => {
    try {
      return build(...args);
    } catch (error) {
      return Promise.reject(error);
    }
  };
}

export interface AdminAccess {
  capabilities?: string[];
  [member: string]: unknown;
}

export interface VoiceTranscription {
  text: string;
}

export interface ReviewStats {
  due_today?: number | null;
  [member: string]: unknown;
}

export interface NotesFilter {
  q?: string;
  tag?: string;
  category?: string;
  pinned?: boolean;
}

export interface MissionOptions {
  mission_type?: string;
  difficulty?: number;
  duration_hours?: number;
  rewards?: Record<string, unknown>;
}

// Optional members may also come as null (from a record or a form): null counts as absent.
export interface DoubtsFilter {
  trackId?: PathId | null;
  lessonId?: PathId | null;
  limit?: number | null;
}

export interface PaperUploadOptions {
  title?: string | null;
  level?: number | null;
  forceNew?: boolean | null;
}

export interface ArxivImport {
  arxiv: string;
  level?: number;
  forceNew?: boolean;
}

export interface PaperStep {
  sectionIndex?: number;
  stepIndex?: number;
  zoomId?: PathId | null;
}

const UPLOAD_STATUS_TEXT: Record<number, string> = {
  413: 'arquivo grande demais para o servidor',
  502: 'servidor indisponível (deploy em andamento?)',
  503: 'servidor indisponível (deploy em andamento?)',
  504: 'tempo esgotado no upload',
};

// The source-file upload reports its failures in its own words, so it sends its own request.
async function uploadTrackSource<T>(trackId: PathId, file: Blob): Promise<T> {
  const path = `/study/tracks/by-id/${seg(trackId)}/sources`;
  const token = getAuthToken();
  const form = new FormData();
  form.append('file', file);
  const response = await fetch(API_BASE + path, {
    method: 'POST',
    body: form,
    headers: token === null ? {} : { Authorization: `Bearer ${token}` },
  });
  if (getAuthToken() !== token) throw new ApiError(UPLOAD_SESSION_CHANGED_TEXT, SESSION_CHANGED_STATUS);
  if (response.status === 401) {
    raiseUnauthorized();
    throw new ApiError('Unauthorized', 401);
  }
  if (!response.ok) {
    const detail = await readDetail(response);
    const message =
      typeof detail === 'string' && detail !== ''
        ? detail
        : (UPLOAD_STATUS_TEXT[response.status] ??
          `falha ${response.status}${response.statusText ? ` — ${response.statusText}` : ''}`);
    throw new ApiError(message, response.status, detail);
  }
  return (await response.json()) as T;
}

export const RUN_EXPIRED_TEXT = 'Sua sessão expirou. Entre novamente.';

export function runFailedText(status: number): string {
  return `Não foi possível enviar a mensagem (HTTP ${status}).`;
}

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

export interface AguiRunOptions {
  mestre: boolean;
  signal: AbortSignal;
}

export interface AguiRunRequestContext {
  base: string;
  getToken: () => string | null;
  fetch?: typeof fetch;
  /** Told of an answer 401 (the window event that signs the user out, by default). */
  onUnauthorized?: () => void;
}

// A blank text says nothing, so it never replaces the fallback.
function detailText(detail: unknown): string | null {
  if (typeof detail === 'string') return detail.trim() !== '' ? detail : null;
  if (typeof detail === 'object' && detail !== null && !Array.isArray(detail)) {
    const message = (detail as { message?: unknown }).message;
    if (typeof message === 'string' && message.trim() !== '') return message;
  }
  return null;
}

// The assistant's run is read as a stream, so it sends its own request: the bearer token, the
// run's abort signal, and its own words for a refused answer. Answers the body to read.
export function createAguiRunRequest(context: AguiRunRequestContext) {
  return async (input: AguiRunInput, { mestre, signal }: AguiRunOptions): Promise<ReadableStream<Uint8Array>> => {
    const send = context.fetch ?? fetch;
    const response = await send(`${context.base}/chat/agui${mestre ? '?mestre=1' : ''}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${context.getToken() ?? ''}` },
      body: JSON.stringify(input),
      signal,
    });
    if (response.status === 401) {
      (context.onUnauthorized ?? raiseUnauthorized)();
      throw new ApiError(RUN_EXPIRED_TEXT, 401);
    }
    if (!response.ok || response.body === null) {
      const detail = response.ok ? undefined : await readDetail(response);
      throw new ApiError(detailText(detail) ?? runFailedText(response.status), response.status, detail);
    }
    return response.body;
  };
}

/** The assistant's run against the service, with the current session's token. */
export const runAgui = createAguiRunRequest({ base: API_BASE, getToken: getAuthToken });

// Speech of a reply, sent on its own with the bearer token: a refusal (401 included) is an
// ordinary error of "TTS HTTP <status>" or the service's detail text.
export async function fetchChatSpeech(text: string, fetcher: typeof fetch = fetch): Promise<Blob> {
  const token = getAuthToken();
  const response = await fetcher(`${API_BASE}/chat/tts`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...(token === null ? {} : { Authorization: `Bearer ${token}` }) },
    body: JSON.stringify({ text }),
  });
  if (!response.ok) {
    const detail = await readDetail(response);
    const message = typeof detail === 'string' && detail.trim() !== '' ? detail : `TTS HTTP ${response.status}`;
    throw new ApiError(message, response.status, detail);
  }
  return response.blob();
}

export const api = {
  // Staff, voice and the event stream
  admin: op(<T = AdminAccess>(path: string, method?: string | null, body?: unknown) =>
    send<T>(method ?? 'GET', `/admin/${path}`, body ?? undefined),
  ),
  exportCustomerArchive: op((id: PathId, reason: string) =>
    post<Blob>(`/admin/customers/${seg(id)}/archive`, { reason }, { responseType: 'blob' }),
  ),
  transcribeVoice: op((audio: Blob, signal?: AbortSignal) => {
    const form = new FormData();
    form.append('audio', audio, 'voice');
    return apiFetch<VoiceTranscription>('/voice/transcribe', { method: 'POST', body: form, signal });
  }),
  // The address carries the token: keep it out of logs, messages and anything shown.
  eventsStreamUrl: (): string => `${API_BASE}/events/stream?token=${encodeURIComponent(getAuthToken() ?? '')}`,

  // Profile and memories
  getProfileMap: op(<T = unknown>() => get<T>('/profile/map')),
  consolidateProfile: op(<T = unknown>(body: unknown) => post<T>('/profile/consolidate', body)),
  configureProfileRefresh: op(<T = unknown>(automatic: boolean) => post<T>('/profile/settings', { automatic })),
  confirmProfile: op(<T = unknown>(body: unknown) => post<T>('/profile/confirm', body)),
  listMemories: op(<T = unknown>() => get<T>(`/memories/${uid()}`)),
  searchMemories: op(<T = unknown>(queryText: string, top_k = 10) =>
    post<T>('/memories/search', { query: queryText, user_id: requireUserId(), top_k }),
  ),
  deleteMemory: op(<T = unknown>(id: PathId) => del<T>(`/memories/${seg(id)}`)),
  // The user's own correction of a memory; the answer is not read.
  updateMemory: op((id: PathId, body: { data: string; metadata: { user_confirmed: true } }) =>
    patch<unknown>(`/memories/${seg(id)}`, body).then(() => undefined),
  ),
  memoryAudit: op(<T = unknown>(days = 7) => get<T>(`/memories/audit/${uid()}${query({ days, limit: 300 })}`)),
  explainMemoryDecision: op(<T = unknown>({ messages, text, metadata }: { messages: unknown; text: unknown; metadata: unknown }) =>
    post<T>('/memories/why', { messages, text, metadata }),
  ),

  // Outside agents
  getMcpConfig: op(<T = unknown>() => get<T>('/integrations/mcp/config')),
  getMcpOAuthRequest: op(<T = unknown>(id: PathId) => get<T>(`/integrations/mcp/oauth/requests/${seg(id)}`)),
  decideMcpOAuthRequest: op(<T = unknown>(id: PathId, body: unknown) =>
    post<T>(`/integrations/mcp/oauth/requests/${seg(id)}/decision`, body),
  ),
  listMcpAccess: op(<T = unknown>() => get<T>('/integrations/mcp')),
  createMcpAccess: op(<T = unknown>(body: unknown) => post<T>('/integrations/mcp', body)),
  updateMcpAccess: op(<T = unknown>(id: PathId, body: unknown) => patch<T>(`/integrations/mcp/${seg(id)}`, body)),
  revokeMcpAccess: op(<T = unknown>(id: PathId) => del<T>(`/integrations/mcp/${seg(id)}`)),

  // Notes
  listNotes: op(<T = unknown>(filter: NotesFilter = {}) => {
    const params = new URLSearchParams();
    for (const name of ['q', 'tag', 'category'] as const) {
      const value = filter[name];
      if (present(value)) params.append(name, String(value));
    }
    if (filter.pinned !== undefined && filter.pinned !== null) params.append('pinned', String(filter.pinned));
    return get<T>(`/notes${formQuery(params)}`);
  }),
  createNote: op(<T = unknown>(note: unknown) => post<T>('/notes', note)),
  updateNote: op(<T = unknown>(id: PathId, body: unknown) => put<T>(`/notes/${seg(id)}`, body)),
  deleteNote: op(<T = unknown>(id: PathId) => del<T>(`/notes/${seg(id)}`)),
  listTags: op(<T = unknown>() => get<T>('/notes/tags')),

  // Progress
  getAnalytics: op(<T = unknown>() => get<T>('/analytics/summary')),
  getDownloadMetrics: op(<T = unknown>(days = 30) => get<T>(`/analytics/downloads${query({ days })}`)),

  // Character and game
  getGameProfile: op(() => get<GameProfile | null>(`/game/profile/${uid()}`)),
  getGameSkills: op(<T = unknown>() => get<T>(`/game/skills/${uid()}`)),
  getGameShadows: op(<T = unknown>() => get<T>(`/game/shadows/${uid()}`)),
  getGameQuests: op(<T = unknown>(status?: string) => get<T>(`/game/quests/${uid()}${query({ status })}`)),
  getGameExpLog: op(<T = unknown>(limit = 15) => get<T>(`/game/exp/${uid()}${query({ limit })}`)),
  getGamePenalties: op(<T = unknown>() => get<T>(`/game/penalties/${uid()}`)),
  getGameMissions: op(<T = unknown>() => get<T>(`/game/missions/${uid()}`)),
  getRecurringQuests: op(<T = unknown>() => get<T>(`/game/recurring/${uid()}`)),
  getDailySurvival: op(<T = unknown>(date: string) => get<T>(`/game/daily/${uid()}/${seg(date)}`)),
  getInventory: op(<T = unknown>() => get<T>(`/game/inventory/${uid()}`)),
  getEquipmentBonus: op(<T = unknown>() => get<T>(`/game/equipment-bonus/${uid()}`)),
  invokeShadow: op(<T = unknown>(id: PathId) => post<T>(`/game/shadows/${seg(id)}/invoke`)),
  invokeAllShadows: op(<T = unknown>(statusFilter = 'IDLE') =>
    post<T>(`/game/shadows/${uid()}/invoke-all${query({ status_filter: statusFilter })}`),
  ),
  deployMission: op(<T = unknown>(id: PathId, options: MissionOptions = {}) =>
    post<T>(`/game/missions/${seg(id)}/deploy`, {
      mission_type: options.mission_type || 'RESOURCE_GATHER',
      difficulty: options.difficulty || 3,
      duration_hours: options.duration_hours || 4,
      rewards: options.rewards || {},
    }),
  ),
  deployMissionsBulk: op(<T = unknown>(list: unknown) => post<T>(`/game/missions/deploy-bulk/${uid()}`, list)),
  resolveMissions: op(<T = unknown>() => post<T>('/game/missions/resolve')),
  triggerSync: op(<T = unknown>(force = false) => post<T>(`/sync${force ? '?force=true' : ''}`)),

  // Focus sessions
  getActiveHuntCards: op(<T = unknown>() => get<T>('/game/pomodoro/active-cards')),
  startHunt: op(<T = unknown>(cardId: string, plannedMinutes: number) =>
    post<T>('/game/pomodoro/start', { card_id: cardId, planned_minutes: plannedMinutes }),
  ),
  completeHunt: op(<T = unknown>(cardId: string, loggedMinutes: number, moveToDone = false) =>
    post<T>('/game/pomodoro/complete', { card_id: cardId, logged_minutes: loggedMinutes, move_to_done: moveToDone }),
  ),
  abortHunt: op(<T = unknown>(cardId: string, cardName: string, plannedMinutes: number, elapsedMinutes: number) =>
    post<T>('/game/pomodoro/abort', {
      card_id: cardId,
      card_name: cardName,
      planned_minutes: plannedMinutes,
      elapsed_minutes: elapsedMinutes,
    }),
  ),

  // Recurring quests
  listRecurringQuests: op(<T = unknown>(status?: string) => get<T>(`/game/recurring/${uid()}${query({ status })}`)),
  suggestRecurringQuests: op(<T = unknown>(goal: string, context = '', durationDays = 90) =>
    post<T>('/recurring/suggest', { goal, context, duration_days: durationDays }),
  ),
  refineRecurringQuests: op(
    <T = unknown>(goal: string, context: string, durationDays: number, previousSuggestions: unknown, feedback: string) =>
      post<T>('/recurring/refine', {
        goal,
        context,
        duration_days: durationDays,
        previous_suggestions: previousSuggestions,
        feedback,
      }),
  ),
  createRecurringQuest: op(<T = unknown>(suggestion: unknown) => post<T>(`/recurring/${uid()}/create`, suggestion)),
  updateRecurringQuest: op(<T = unknown>(id: PathId, body: unknown) => put<T>(`/game/recurring/${uid()}/${seg(id)}`, body)),
  deleteRecurringQuest: op(<T = unknown>(id: PathId) => del<T>(`/recurring/${uid()}/${seg(id)}`)),

  // Task board
  getBoard: op(<T = unknown>() => get<T>('/board')),
  getBoardStats: op(<T = unknown>() => get<T>('/board/stats')),
  getBoardLabels: op(<T = unknown>() => get<T>('/board/labels')),
  createBoardCard: op(<T = unknown>(body: unknown) => post<T>('/board/cards', body)),
  updateBoardCard: op(<T = unknown>(cardId: PathId, body: unknown) => patch<T>(`/board/cards/${seg(cardId)}`, body)),
  moveBoardCard: op(<T = unknown>(cardId: PathId, list: string, extra: Record<string, unknown> = {}) =>
    post<T>(`/board/cards/${seg(cardId)}/move`, { list, ...extra }),
  ),
  addCardLabel: op(<T = unknown>(cardId: PathId, name: string) => post<T>(`/board/cards/${seg(cardId)}/labels`, { name })),
  removeCardLabel: op(<T = unknown>(cardId: PathId, label: PathId) =>
    del<T>(`/board/cards/${seg(cardId)}/labels/${seg(label)}`),
  ),
  archiveBoardCard: op(<T = unknown>(cardId: PathId) => del<T>(`/board/cards/${seg(cardId)}`)),
  bulkBoardCards: op(<T = unknown>(body: unknown) => post<T>('/board/cards/bulk', body)),

  // Goals
  listWishes: op(<T = unknown>(status?: string) => get<T>(`/game/wishes/${uid()}${query({ status })}`)),
  getWishQuests: op(<T = unknown>(wishId: PathId) => get<T>(`/game/wishes/${uid()}/${seg(wishId)}/quests`)),
  planWish: op(<T = unknown>(title: string, description = '') => post<T>('/wishes/plan', { title, description })),
  updateWish: op(<T = unknown>(wishId: PathId, body: unknown) => put<T>(`/game/wishes/${uid()}/${seg(wishId)}`, body)),
  deleteWish: op(<T = unknown>(wishId: PathId) => del<T>(`/game/wishes/${uid()}/${seg(wishId)}`)),

  // Assistant
  chatStatus: op(<T = unknown>() => get<T>('/chat/status')),
  chatTitle: op(<T = unknown>(body: unknown) => post<T>('/chat/title', body)),
  ttsStatus: op(<T = unknown>() => get<T>('/chat/tts/status')),
  brightspaceStatus: op(<T = unknown>() => get<T>('/brightspace/status')),
  brightspaceConnect: op(<T = unknown>(cookie: string) => post<T>('/brightspace/session', { cookie })),
  brightspaceDisconnect: op(<T = unknown>() => del<T>('/brightspace/session')),

  // Study tracks and lessons
  getStudyLevels: op(<T = unknown>() => get<T>('/study/levels')),
  listStudyTracks: op(<T = unknown>(status?: string) => get<T>(`/study/tracks/${uid()}${query({ status })}`)),
  createStudyTrack: op(<T = unknown>(body: unknown) => post<T>(`/study/tracks/${uid()}`, body)),
  deleteStudyTrack: op(<T = unknown>(trackId: PathId) => del<T>(`/study/tracks/by-id/${seg(trackId)}`)),
  getPendingLesson: op(<T = unknown>(trackId: PathId) => get<T>(`/study/tracks/by-id/${seg(trackId)}/pending`)),
  startLessonGeneration: op(<T = unknown>(trackId: PathId, idempotencyKey: string) =>
    post<T>(`/study/tracks/by-id/${seg(trackId)}/lesson-generation`, { idempotency_key: idempotencyKey }),
  ),
  getLatestLessonGeneration: op(<T = unknown>(trackId: PathId, signal?: AbortSignal) =>
    get<T>(`/study/tracks/by-id/${seg(trackId)}/lesson-generation`, { signal }),
  ),
  getStudyOperation: op(<T = unknown>(operationId: PathId) => get<T>(`/study/operations/${seg(operationId)}`)),
  resumeStudyOperation: op(<T = unknown>(operationId: PathId) => post<T>(`/study/operations/${seg(operationId)}/resume`)),
  listStudyLessons: op(<T = unknown>(trackId: PathId, limit = 30) =>
    get<T>(`/study/tracks/by-id/${seg(trackId)}/lessons${query({ limit })}`),
  ),
  getStudyKnowledge: op(<T = unknown>(trackId: PathId) => get<T>(`/study/tracks/by-id/${seg(trackId)}/knowledge`)),
  getStudyKnowledgeAll: op(<T = unknown>() => get<T>(`/study/knowledge/${uid()}`)),
  answerStudyLesson: op(<T = unknown>(lessonId: PathId, answers: unknown, studySeconds: number) =>
    post<T>(`/study/lessons/${seg(lessonId)}/answer`, { answers, study_seconds: studySeconds }),
  ),
  extendStudyTrack: op(<T = unknown>(trackId: PathId, feedback: unknown, instructions: unknown) =>
    post<T>(`/study/tracks/by-id/${seg(trackId)}/extend`, { feedback, instructions }),
  ),
  disputeQuestion: op(<T = unknown>(lessonId: PathId, index: number, reason = '') =>
    post<T>(`/study/lessons/${seg(lessonId)}/dispute`, { index, reason }),
  ),
  getStudyNarration: op(<T = unknown>(lessonId: PathId, signal?: AbortSignal) =>
    get<T>(`/study/lessons/${seg(lessonId)}/narration`, { signal }),
  ),
  prepareStudyNarration: op(<T = unknown>(lessonId: PathId, signal?: AbortSignal) =>
    post<T>(`/study/lessons/${seg(lessonId)}/narration`, undefined, { signal }),
  ),
  getStudyNarrationAudio: op((lessonId: PathId, narrationId: PathId, part: PathId, signal?: AbortSignal) =>
    get<Blob>(`/study/lessons/${seg(lessonId)}/narration/${seg(narrationId)}/audio/${seg(part)}`, {
      signal,
      responseType: 'blob',
    }),
  ),
  listTrackSources: op(<T = unknown>(trackId: PathId) => get<T>(`/study/tracks/by-id/${seg(trackId)}/sources`)),
  retryTrackSource: op(<T = unknown>(trackId: PathId, sourceId: PathId) =>
    post<T>(`/study/tracks/by-id/${seg(trackId)}/sources/${seg(sourceId)}/retry`),
  ),
  removeTrackSource: op(<T = unknown>(trackId: PathId, sourceId: PathId) =>
    del<T>(`/study/tracks/by-id/${seg(trackId)}/sources/${seg(sourceId)}`),
  ),
  addTrackSourceUrl: op(<T = unknown>(trackId: PathId, url: string) =>
    post<T>(`/study/tracks/by-id/${seg(trackId)}/sources/url`, { url }),
  ),
  addTrackSourceFile: op(<T = unknown>(trackId: PathId, file: Blob) => uploadTrackSource<T>(trackId, file)),

  // Review and doubts
  getStudyReviewDue: op(<T = unknown>(limit = 20) => get<T>(`/study/review/due${query({ limit })}`)),
  getStudyReviewStats: op(<T = ReviewStats>() => get<T>('/study/review/stats')),
  reviewStudyItem: op(<T = unknown>(itemId: PathId, { nota, choice }: { nota: unknown; choice: unknown }) =>
    post<T>(`/study/review/items/${seg(itemId)}`, { nota, choice }),
  ),
  listStudyDoubts: op(<T = unknown>({ trackId, lessonId, limit }: DoubtsFilter = {}) => {
    const params = new URLSearchParams({ limit: String(limit ?? 50) });
    if (present(trackId)) params.append('track_id', String(trackId));
    if (present(lessonId)) params.append('lesson_id', String(lessonId));
    return get<T>(`/study/doubts${formQuery(params)}`);
  }),

  // Tutor
  askStudyDoubt: op(<T = unknown>(body: unknown) => post<T>('/teaching/ask', body)),
  getTeachingJob: op(<T = unknown>(jobId: PathId) => get<T>(`/teaching/jobs/${seg(jobId)}`)),
  rateTeaching: op(<T = unknown>(jobId: PathId, resolved: boolean) => post<T>(`/teaching/jobs/${seg(jobId)}/feedback`, { resolved })),
  getTeachingMedia: op((jobId: PathId, name: string) =>
    get<Blob>(`/teaching/jobs/${seg(jobId)}/media/${seg(name)}`, { responseType: 'blob' }),
  ),
  getTeachingConversation: op(<T = unknown>(conversationId: PathId) =>
    get<T>(`/teaching/conversations/${seg(conversationId)}`),
  ),
  getTeachingMaterials: op(<T = unknown>(trackId?: PathId, page = 1) =>
    get<T>(`/teaching/materials${query({ page, track_id: trackId })}`),
  ),
  doubtToReviewItem: op(<T = unknown>(doubtId: PathId) => post<T>(`/study/doubts/by-id/${seg(doubtId)}/review-item`)),

  // Paper review
  listPaperReviews: op(<T = unknown>() => get<T>('/paper-reviews')),
  getPaperReview: op(<T = unknown>(id: PathId) => get<T>(`/paper-reviews/${seg(id)}`)),
  uploadPaperReview: op(<T = unknown>(file: Blob, { title, level, forceNew }: PaperUploadOptions = {}) => {
    const form = new FormData();
    form.append('file', file);
    if (present(title)) form.append('title', String(title));
    form.append('level', String(level ?? 5));
    form.append('force_new', forceNew ? 'true' : 'false');
    return apiFetch<T>('/paper-reviews/upload', { method: 'POST', body: form });
  }),
  importArxivPaperReview: op(<T = unknown>({ arxiv, level = 5, forceNew = false }: ArxivImport) =>
    post<T>('/paper-reviews/arxiv', { arxiv, level, force_new: forceNew }),
  ),
  getPaperPageImageBlob: op((id: PathId, page: number, scale = 2) =>
    get<Blob>(`/paper-reviews/${seg(id)}/pages/${encodeURIComponent(String(page))}.png${query({ scale })}`, {
      responseType: 'blob',
    }),
  ),
  getPaperPdfBlob: op((id: PathId) => get<Blob>(`/paper-reviews/${seg(id)}/pdf`, { responseType: 'blob' })),
  updatePaperAnnotations: op(<T = unknown>(id: PathId, annotations: unknown) =>
    patch<T>(`/paper-reviews/${seg(id)}/annotations`, { user_annotations: annotations }),
  ),
  deletePaperReview: op(<T = unknown>(id: PathId) => del<T>(`/paper-reviews/${seg(id)}`)),
  askPaperCognitiveZoom: op(<T = unknown>(id: PathId, body: unknown) => post<T>(`/paper-reviews/${seg(id)}/zoom`, body)),
  regeneratePaperReview: op(<T = unknown>(id: PathId) => post<T>(`/paper-reviews/${seg(id)}/regenerate`)),
  answerPaperReview: op(<T = unknown>(id: PathId, answers: unknown, studySeconds: number) =>
    post<T>(`/paper-reviews/${seg(id)}/answer`, { answers, study_seconds: studySeconds }),
  ),
  createTrackFromPaperConcept: op(<T = unknown>(id: PathId, body: unknown) =>
    post<T>(`/paper-reviews/${seg(id)}/create-track`, body),
  ),
  paperZoomToReviewItem: op(<T = unknown>(zoomId: PathId) => post<T>(`/paper-reviews/zooms/${seg(zoomId)}/review-item`)),
  getPaperStepAudioBlob: op(
    (id: PathId, { sectionIndex = 0, stepIndex = 0, zoomId = null }: PaperStep = {}, signal?: AbortSignal) =>
      post<Blob>(
        `/paper-reviews/${seg(id)}/tts`,
        { section_index: sectionIndex, step_index: stepIndex, zoom_id: zoomId },
        { signal, responseType: 'blob' },
      ),
  ),
};

export type Api = typeof api;
