// The study records as the service sends them to the study page, its stages and the paper review.
// Members keep the service's names; every member may be missing or null in an answer, so readers
// fall back where a view says. Ids are opaque: compare them with `sameId` (kit/kitRecords.ts).
import type { FigureSpec } from './kit/figureSpec';
import type { ConceptMastery, RecordId } from './kit/kitRecords';

export interface ReviewStats {
  due_today?: number | null;
  [member: string]: unknown;
}

/** One earlier extension of a track. */
export interface TrackExtension {
  date?: string | null;
  level_at?: number | null;
  feedback?: string | null;
  instructions?: string | null;
}

export const ACTIVE_TRACK_STATUS = 'ACTIVE';

export interface StudyTrack {
  id: RecordId;
  title: string;
  topic?: string | null;
  guidance?: string | null;
  /** "ACTIVE" tracks are in the daily rotation; the page lists no other. */
  status?: string | null;
  level?: number | null;
  level_label?: string | null;
  questions_per_lesson?: number | null;
  lessons_generated?: number | null;
  lessons_answered?: number | null;
  total_questions?: number | null;
  /** 0 to 1. */
  accuracy?: number | null;
  streak_days?: number | null;
  max_level_reached?: number | null;
  extensions?: TrackExtension[] | null;
}

export function isActiveTrack(track: Pick<StudyTrack, 'status'>): boolean {
  return track.status === ACTIVE_TRACK_STATUS;
}

export interface LessonQuestion {
  prompt: string;
  /** Four texts, shown with the letters A to D. */
  options: string[];
  answer_index?: number | null;
  explanation?: string | null;
  bloom?: string | null;
  /** True once the question was annulled. */
  disputed?: boolean | null;
  /** Names of the concepts the question tests. */
  concepts?: string[] | null;
}

export const LESSON_OUTCOMES = ['LEVEL_UP', 'HOLD', 'HOLD_CAP', 'LEVEL_DOWN'] as const;
export type LessonOutcome = (typeof LESSON_OUTCOMES)[number];

/** The outcome to show: a missing or unknown code reads as "HOLD". */
export function lessonOutcome(value: unknown): LessonOutcome {
  return (LESSON_OUTCOMES as readonly unknown[]).includes(value) ? (value as LessonOutcome) : 'HOLD';
}

export interface StudyLesson {
  id: RecordId;
  track_id: RecordId;
  title: string;
  /** The level it was written for. */
  level?: number | null;
  level_after?: number | null;
  /** YYYY-MM-DD. */
  lesson_date?: string | null;
  content_md?: string | null;
  figuras?: FigureSpec[] | null;
  questions?: LessonQuestion[] | null;
  /** The option index submitted per question, -1 for one left blank. */
  answers?: number[] | null;
  /** Absent or null while the lesson is pending. */
  answered_at?: string | null;
  score_correct?: number | null;
  score_total?: number | null;
  outcome?: string | null;
  study_seconds?: number | null;
}

export function isPendingLesson(lesson: Pick<StudyLesson, 'answered_at'>): boolean {
  return lesson.answered_at === undefined || lesson.answered_at === null;
}

export type StudyOperationStatus = 'QUEUED' | 'RUNNING' | 'SUCCEEDED' | 'FAILED';
export type StudyOperationStage = 'PREPARING' | 'GENERATING' | 'VERIFYING' | 'SAVING';

/** The service's lesson-generation job. */
export interface StudyOperation {
  operation_id: RecordId;
  track_id?: RecordId | null;
  kind?: string | null;
  status: StudyOperationStatus;
  progress?: { stage?: StudyOperationStage | string | null } | null;
  poll_after_seconds?: number | null;
  error?: { code?: string | null; message?: string | null } | null;
}

export type NarrationStatus = 'QUEUED' | 'SCRIPTING' | 'SYNTHESIZING' | 'READY' | 'ERROR';

export interface LessonNarration {
  status?: NarrationStatus | string | null;
  /** False when the service has no voice. */
  enabled?: boolean | null;
  /** Identifies this narration. */
  operation_id?: RecordId | null;
  /** One per audio part. */
  chapters?: Array<{ title?: string | null; text?: string | null }> | null;
  completed_parts?: number | null;
  total_parts?: number | null;
  error?: { message?: string | null } | null;
}

export type ReviewItemKind = 'quiz' | 'flashcard_fact' | 'flashcard_relation';

export interface ReviewItemPayload {
  front?: string | null;
  back?: string | null;
  hint?: string | null;
  prompt?: string | null;
  options?: string[] | null;
  /** Only in the item that a review answer returns. */
  answer_index?: number | null;
  explanation?: string | null;
}

export interface ReviewItem {
  id: RecordId;
  kind: ReviewItemKind | string;
  track_id?: RecordId | null;
  bloom?: string | null;
  /** Times forgotten. */
  lapses?: number | null;
  payload?: ReviewItemPayload | null;
}

export interface ReviewResult {
  correct?: boolean | null;
  nota?: number | null;
  exp_awarded?: number | null;
  /** Days until the next review. */
  intervalo_dias?: number | null;
  item?: ReviewItem | null;
}

export interface ReviewDueList {
  items?: ReviewItem[] | null;
  /** Items in long-term memory. */
  total?: number | null;
  due_today?: number | null;
  /** Review points still available today. */
  exp_remaining?: number | null;
}

export interface StudyLevels {
  /** Level (as text) → label. */
  labels?: Record<string, string> | null;
}

export type TrackSourceStatus = 'PROCESSING' | 'READY' | 'ERROR';

export interface TrackSource {
  id: RecordId;
  title?: string | null;
  /** "imported" cannot be retried. */
  kind?: string | null;
  status?: string | null;
  meta?: { indexed_pages?: number | null } | null;
  error?: { message?: string | null; action?: string | null } | null;
}

/** The source's status in upper case ("ready" is "READY"); null when it has none. */
export function sourceStatus(source: Pick<TrackSource, 'status'>): string | null {
  return typeof source.status === 'string' && source.status !== '' ? source.status.toUpperCase() : null;
}

export function hasSourceStatus(source: Pick<TrackSource, 'status'>, status: TrackSourceStatus): boolean {
  return sourceStatus(source) === status;
}

export interface TrackSourceList {
  sources?: TrackSource[] | null;
  /** Sources being indexed. */
  indexing?: number | null;
  /** False when the service's study engine is not configured. */
  configured?: boolean | null;
  /** Present on failure. */
  error?: string | null;
}

export interface SourceAddResult {
  source_id: RecordId;
  status?: string | null;
  title?: string | null;
}

export interface LessonAnswerResult {
  lesson: StudyLesson;
  score?: { correct?: number | null; total?: number | null } | null;
  outcome?: string | null;
  level_before?: number | null;
  level_after?: number | null;
  level_label?: string | null;
  exp_awarded?: number | null;
  /** The character's level in the game layer. */
  exp_result?: { leveled_up?: boolean | null; new_level?: number | null } | null;
  /** The day's card was completed on the board. */
  card_completed?: boolean | null;
}

export interface DisputeResult {
  score?: { correct?: number | null; total?: number | null } | null;
  level_moved?: boolean | null;
  level_after?: number | null;
  exp_extra?: number | null;
}

/** One concept of the knowledge answers, with its tracing estimate and what it depends on. */
export interface StudyKnowledge {
  concepts?: ConceptMastery[] | null;
}
