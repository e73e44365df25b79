// The study operations whose calls carry a rule of the study pages: how many review items to ask
// for, which member a review answer sends, what counts as "no generation", and the generation
// client's calls.
import { api, type PathId } from '../core/api';
import type { GenerationApi } from './lessonGeneration';
import type {
  DisputeResult,
  LessonAnswerResult,
  LessonNarration,
  ReviewDueList,
  ReviewResult,
  ReviewStats,
  SourceAddResult,
  StudyDoubt,
  StudyKnowledge,
  StudyLesson,
  StudyLevels,
  StudyOperation,
  StudyTrack,
  TrackSourceList,
} from './studyRecords';

type Args<K extends keyof typeof api> = Parameters<(typeof api)[K]>;

/** The study pages' answers, typed once. Members keep the core request names, so a page or a
 * controller can take this in place of `api`. Reads left as unknown are checked by their callers. */
export const studyApi = {
  getStudyLevels: () => api.getStudyLevels<StudyLevels>(),
  listStudyTracks: (...args: Args<'listStudyTracks'>) => api.listStudyTracks(...args),
  getStudyReviewStats: () => api.getStudyReviewStats<ReviewStats>(),
  getStudyKnowledge: (...args: Args<'getStudyKnowledge'>) => api.getStudyKnowledge<StudyKnowledge>(...args),
  getStudyKnowledgeAll: () => api.getStudyKnowledgeAll<StudyKnowledge>(),
  listTrackSources: (...args: Args<'listTrackSources'>) => api.listTrackSources<TrackSourceList>(...args),
  getPendingLesson: (...args: Args<'getPendingLesson'>) => api.getPendingLesson(...args),
  listStudyLessons: (...args: Args<'listStudyLessons'>) => api.listStudyLessons(...args),
  listStudyDoubts: (...args: Args<'listStudyDoubts'>) => api.listStudyDoubts(...args),
  createStudyTrack: (...args: Args<'createStudyTrack'>) => api.createStudyTrack<StudyTrack>(...args),
  deleteStudyTrack: (...args: Args<'deleteStudyTrack'>) => api.deleteStudyTrack(...args),
  extendStudyTrack: (...args: Args<'extendStudyTrack'>) => api.extendStudyTrack<StudyTrack>(...args),
  addTrackSourceFile: (...args: Args<'addTrackSourceFile'>) => api.addTrackSourceFile<SourceAddResult>(...args),
  addTrackSourceUrl: (...args: Args<'addTrackSourceUrl'>) => api.addTrackSourceUrl<SourceAddResult>(...args),
  getStudyNarration: (...args: Args<'getStudyNarration'>) => api.getStudyNarration<LessonNarration>(...args),
  prepareStudyNarration: (...args: Args<'prepareStudyNarration'>) => api.prepareStudyNarration<LessonNarration>(...args),
  answerStudyLesson: (...args: Args<'answerStudyLesson'>) => api.answerStudyLesson<LessonAnswerResult>(...args),
  disputeQuestion: (...args: Args<'disputeQuestion'>) => api.disputeQuestion<DisputeResult>(...args),
};

/** The answer when it is a list, else an empty one. */
export const listOr = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);

/** A lesson answer carries an id; anything else (no body, null, an empty object) is no lesson. */
export function isLesson(value: unknown): value is StudyLesson {
  return typeof value === 'object' && value !== null && (value as { id?: unknown }).id !== undefined && (value as { id?: unknown }).id !== null;
}

export const lessonOrNull = (value: unknown): StudyLesson | null => (isLesson(value) ? value : null);

type LessonReads = Pick<typeof studyApi, 'getPendingLesson' | 'listStudyLessons' | 'listStudyDoubts'>;

/** The track's pending lesson, or null when the service has none. */
export async function getPendingLesson(trackId: PathId, source: Pick<LessonReads, 'getPendingLesson'> = api): Promise<StudyLesson | null> {
  return lessonOrNull(await source.getPendingLesson(trackId));
}

/** The track's lesson history, or null when the answer is not a list. */
export async function listLessons(trackId: PathId, limit: number, source: Pick<LessonReads, 'listStudyLessons'> = api): Promise<StudyLesson[] | null> {
  const answer = await source.listStudyLessons(trackId, limit);
  return Array.isArray(answer) ? (answer as StudyLesson[]) : null;
}

/** The track's doubts; an answer that is not a list reads as none. */
export async function listTrackDoubts(trackId: PathId, source: Pick<LessonReads, 'listStudyDoubts'> = api): Promise<StudyDoubt[]> {
  return listOr<StudyDoubt>(await source.listStudyDoubts({ trackId }));
}

/** Review items asked for at once by the study pages. */
export const REVIEW_DUE_LIMIT = 30;

export function getReviewDue(): Promise<ReviewDueList> {
  return api.getStudyReviewDue<ReviewDueList>(REVIEW_DUE_LIMIT);
}

/** A flashcard is graded with a note; a quiz item with the chosen option. One member only. */
export function reviewFlashcard(itemId: PathId, nota: number): Promise<ReviewResult> {
  return api.reviewStudyItem<ReviewResult>(itemId, { nota, choice: undefined });
}

export function reviewQuiz(itemId: PathId, choice: number): Promise<ReviewResult> {
  return api.reviewStudyItem<ReviewResult>(itemId, { nota: undefined, choice });
}

/** An operation answer, or null for anything without a status (no body, null, an empty object). */
export function asStudyOperation(value: unknown): StudyOperation | null {
  if (typeof value !== 'object' || value === null) return null;
  const status = (value as { status?: unknown }).status;
  return typeof status === 'string' && status !== '' ? (value as StudyOperation) : null;
}

export async function getLatestGeneration(trackId: PathId, signal?: AbortSignal): Promise<StudyOperation | null> {
  return asStudyOperation(await api.getLatestLessonGeneration<unknown>(trackId, signal));
}

/** The service's lesson-generation calls, as the generation client asks them. */
export const generationApi: GenerationApi = {
  getLatest: (trackId, signal) => getLatestGeneration(trackId, signal),
  start: (trackId, key) => api.startLessonGeneration<StudyOperation>(trackId, key),
  getOperation: (operationId) => api.getStudyOperation<StudyOperation>(operationId),
  resume: (operationId) => api.resumeStudyOperation<StudyOperation>(operationId),
};
