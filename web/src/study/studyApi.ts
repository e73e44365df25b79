// The study pages' endpoints, one line each with its answer (reads left as unknown are checked by
// their callers), and the calls that carry a rule of the study pages: how many review items to ask
// for, which member a review answer sends, what counts as "no generation", and the generation
// client's calls.
import { defineApi } from '../core/api';
import { del, formQuery, get, op, post, postForm, present, query, seg, uid, type FailureWords, type PathId } from '../core/apiClient';
import type { GenerationApi } from './lessonGeneration';
import type {
  DisputeResult,
  LessonAnswerResult,
  LessonNarration,
  ReviewDueList,
  ReviewResult,
  ReviewStats,
  SourceAddResult,
  StudyKnowledge,
  StudyLesson,
  StudyLevels,
  StudyOperation,
  StudyTrack,
  TrackSourceList,
} from './studyRecords';
import type { StudyDoubt } from './kit/kitRecords';

export const UPLOAD_SESSION_CHANGED_TEXT = 'A sessão mudou durante o upload.';

// Optional members may also come as null (from a record or a form): null counts as absent.
export interface DoubtsFilter {
  trackId?: PathId | null;
  lessonId?: PathId | null;
  limit?: number | null;
}

const UPLOAD_STATUS_TEXT: Record<number, string> = {
  413: 'arquivo grande demais para o servidor',
  502: 'servidor indisponível (deploy em andamento?)',
  503: 'servidor indisponível (deploy em andamento?)',
  504: 'tempo esgotado no upload',
};

// The source-file upload reports its failures in its own words.
const UPLOAD_WORDS: FailureWords = {
  refused: (status, detail, statusText) =>
    typeof detail === 'string' && detail !== '' ? detail : (UPLOAD_STATUS_TEXT[status] ?? `falha ${status}${statusText ? ` — ${statusText}` : ''}`),
  sessionChanged: UPLOAD_SESSION_CHANGED_TEXT,
};

function fileForm(file: Blob): FormData {
  const form = new FormData();
  form.append('file', file);
  return form;
}

const track = (trackId: PathId) => `/study/tracks/by-id/${seg(trackId)}`;

export const studyApi = defineApi({
  // Tracks and lessons
  getStudyLevels: op(() => get<StudyLevels>('/study/levels')),
  listStudyTracks: op((status?: string) => get<unknown>(`/study/tracks/${uid()}${query({ status })}`)),
  createStudyTrack: op((body: unknown) => post<StudyTrack>(`/study/tracks/${uid()}`, body)),
  deleteStudyTrack: op((trackId: PathId) => del<unknown>(track(trackId))),
  extendStudyTrack: op((trackId: PathId, feedback: unknown, instructions: unknown) => post<StudyTrack>(`${track(trackId)}/extend`, { feedback, instructions })),
  getPendingLesson: op((trackId: PathId) => get<unknown>(`${track(trackId)}/pending`)),
  listStudyLessons: op((trackId: PathId, limit = 30) => get<unknown>(`${track(trackId)}/lessons${query({ limit })}`)),
  startLessonGeneration: op((trackId: PathId, idempotencyKey: string) => post<StudyOperation>(`${track(trackId)}/lesson-generation`, { idempotency_key: idempotencyKey })),
  getLatestLessonGeneration: op((trackId: PathId, signal?: AbortSignal) => get<unknown>(`${track(trackId)}/lesson-generation`, { signal })),
  getStudyOperation: op((operationId: PathId) => get<StudyOperation>(`/study/operations/${seg(operationId)}`)),
  resumeStudyOperation: op((operationId: PathId) => post<StudyOperation>(`/study/operations/${seg(operationId)}/resume`)),
  getStudyKnowledge: op((trackId: PathId) => get<StudyKnowledge>(`${track(trackId)}/knowledge`)),
  getStudyKnowledgeAll: op(() => get<StudyKnowledge>(`/study/knowledge/${uid()}`)),
  answerStudyLesson: op((lessonId: PathId, answers: unknown, studySeconds: number) => post<LessonAnswerResult>(`/study/lessons/${seg(lessonId)}/answer`, { answers, study_seconds: studySeconds })),
  disputeQuestion: op((lessonId: PathId, index: number, reason = '') => post<DisputeResult>(`/study/lessons/${seg(lessonId)}/dispute`, { index, reason })),
  getStudyNarration: op((lessonId: PathId, signal?: AbortSignal) => get<LessonNarration>(`/study/lessons/${seg(lessonId)}/narration`, { signal })),
  prepareStudyNarration: op((lessonId: PathId, signal?: AbortSignal) => post<LessonNarration>(`/study/lessons/${seg(lessonId)}/narration`, undefined, { signal })),
  getStudyNarrationAudio: op((lessonId: PathId, narrationId: PathId, part: PathId, signal?: AbortSignal) =>
    get<Blob>(`/study/lessons/${seg(lessonId)}/narration/${seg(narrationId)}/audio/${seg(part)}`, { signal, responseType: 'blob' }),
  ),

  // Sources
  listTrackSources: op((trackId: PathId) => get<TrackSourceList>(`${track(trackId)}/sources`)),
  retryTrackSource: op((trackId: PathId, sourceId: PathId) => post<unknown>(`${track(trackId)}/sources/${seg(sourceId)}/retry`)),
  removeTrackSource: op((trackId: PathId, sourceId: PathId) => del<unknown>(`${track(trackId)}/sources/${seg(sourceId)}`)),
  addTrackSourceUrl: op((trackId: PathId, url: string) => post<SourceAddResult>(`${track(trackId)}/sources/url`, { url })),
  addTrackSourceFile: op((trackId: PathId, file: Blob) => postForm<SourceAddResult>(`${track(trackId)}/sources`, fileForm(file), { words: UPLOAD_WORDS })),

  // Review and doubts
  getStudyReviewDue: op((limit = 20) => get<ReviewDueList>(`/study/review/due${query({ limit })}`)),
  getStudyReviewStats: op(() => get<ReviewStats>('/study/review/stats')),
  reviewStudyItem: op((itemId: PathId, { nota, choice }: { nota: unknown; choice: unknown }) => post<ReviewResult>(`/study/review/items/${seg(itemId)}`, { nota, choice })),
  listStudyDoubts: op(({ trackId, lessonId, limit }: DoubtsFilter = {}) => {
    const params = new URLSearchParams({ limit: String(limit ?? 50) });
    if (present(trackId)) params.append('track_id', String(trackId));
    if (present(lessonId)) params.append('lesson_id', String(lessonId));
    return get<unknown>(`/study/doubts${formQuery(params)}`);
  }),

  // Tutor
});

/** The answer when it is a list, else an empty one. */
export const listOr = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);

/** A lesson answer carries an id; anything else (no body, null, an empty object) is no lesson. */
export function isLesson(value: unknown): value is StudyLesson {
  return typeof value === 'object' && value !== null && (value as { id?: unknown }).id !== undefined && (value as { id?: unknown }).id !== null;
}

export const lessonOrNull = (value: unknown): StudyLesson | null => (isLesson(value) ? value : null);

type LessonReads = Pick<typeof studyApi, 'getPendingLesson' | 'listStudyLessons' | 'listStudyDoubts'>;

/** The track's pending lesson, or null when the service has none. */
export async function getPendingLesson(trackId: PathId, source: Pick<LessonReads, 'getPendingLesson'> = studyApi): Promise<StudyLesson | null> {
  return lessonOrNull(await source.getPendingLesson(trackId));
}

/** The track's lesson history, or null when the answer is not a list. */
export async function listLessons(trackId: PathId, limit: number, source: Pick<LessonReads, 'listStudyLessons'> = studyApi): Promise<StudyLesson[] | null> {
  const answer = await source.listStudyLessons(trackId, limit);
  return Array.isArray(answer) ? (answer as StudyLesson[]) : null;
}

/** The track's doubts; an answer that is not a list reads as none. */
export async function listTrackDoubts(trackId: PathId, source: Pick<LessonReads, 'listStudyDoubts'> = studyApi): Promise<StudyDoubt[]> {
  return listOr<StudyDoubt>(await source.listStudyDoubts({ trackId }));
}

/** Review items asked for at once by the study pages. */
export const REVIEW_DUE_LIMIT = 30;

export function getReviewDue(): Promise<ReviewDueList> {
  return studyApi.getStudyReviewDue(REVIEW_DUE_LIMIT);
}

/** A flashcard is graded with a note; a quiz item with the chosen option. One member only. */
export function reviewFlashcard(itemId: PathId, nota: number): Promise<ReviewResult> {
  return studyApi.reviewStudyItem(itemId, { nota, choice: undefined });
}

export function reviewQuiz(itemId: PathId, choice: number): Promise<ReviewResult> {
  return studyApi.reviewStudyItem(itemId, { nota: undefined, choice });
}

/** An operation answer, or null for anything without a status (no body, null, an empty object). */
export function asStudyOperation(value: unknown): StudyOperation | null {
  if (typeof value !== 'object' || value === null) return null;
  const status = (value as { status?: unknown }).status;
  return typeof status === 'string' && status !== '' ? (value as StudyOperation) : null;
}

export async function getLatestGeneration(trackId: PathId, signal?: AbortSignal): Promise<StudyOperation | null> {
  return asStudyOperation(await studyApi.getLatestLessonGeneration(trackId, signal));
}

/** The service's lesson-generation calls, as the generation client asks them. */
export const generationApi: GenerationApi = {
  getLatest: (trackId, signal) => getLatestGeneration(trackId, signal),
  start: (trackId, key) => studyApi.startLessonGeneration(trackId, key),
  getOperation: (operationId) => studyApi.getStudyOperation(operationId),
  resume: (operationId) => studyApi.resumeStudyOperation(operationId),
};
