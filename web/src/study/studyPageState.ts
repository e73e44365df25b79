// The study page's own state pieces that are plain data: the sources of the selected track, the
// sources queued in the new-track form, the form's fields with the values the service gets, and the
// label table of the levels.
import type { StudyTrack, TrackSource, TrackSourceList } from './studyRecords';

/** The sources panel's view of the selected track's sources. */
export interface SourcesState {
  loading: boolean;
  sources: TrackSource[];
  indexing: number;
  configured: boolean;
  error?: boolean;
}

export const EMPTY_SOURCES: SourcesState = { loading: false, sources: [], indexing: 0, configured: true };
export const LOADING_SOURCES: SourcesState = { loading: true, sources: [], indexing: 0, configured: true };
export const FAILED_SOURCES: SourcesState = { loading: false, sources: [], indexing: 0, configured: true, error: true };

/** The state a sources answer gives: missing members fall back, `configured` is off only when said so. */
export function sourcesFromList(answer: TrackSourceList | null | undefined): SourcesState {
  const sources = Array.isArray(answer?.sources) ? answer.sources : [];
  const indexing = Number(answer?.indexing);
  return {
    loading: false,
    sources,
    indexing: Number.isFinite(indexing) ? indexing : 0,
    configured: answer?.configured !== false,
  };
}

/** A source chosen in the new-track form, sent once the track exists. */
export type PendingSource = { kind: 'file'; file: File } | { kind: 'url'; url: string };

/** What a pending source is called in the form and in the failure report. */
export function pendingSourceName(source: PendingSource): string {
  return source.kind === 'file' ? source.file.name : source.url;
}

/** The new-track form's fields as typed (the number fields may hold any text while typed). */
export interface NewTrackFields {
  title: string;
  topic: string;
  guidance: string;
  level: number | string;
  questions_per_lesson: number | string;
}

export const DEFAULT_TRACK_FIELDS: NewTrackFields = {
  title: '',
  topic: '',
  guidance: '',
  level: 1,
  questions_per_lesson: 4,
};

function positiveOr(value: number | string, fallback: number): number {
  const number = typeof value === 'number' ? value : value.trim() === '' ? NaN : Number(value);
  return Number.isFinite(number) && number !== 0 ? number : fallback;
}

export interface NewTrackBody {
  title: string;
  topic: string;
  guidance: string;
  level: number;
  questions_per_lesson: number;
}

/** The creation body: the texts as typed, level 1 and 4 questions where the numbers are empty or 0. */
export function newTrackBody(fields: NewTrackFields): NewTrackBody {
  return {
    title: fields.title,
    topic: fields.topic,
    guidance: fields.guidance,
    level: positiveOr(fields.level, 1),
    questions_per_lesson: positiveOr(fields.questions_per_lesson, 4),
  };
}

export type LevelLabels = Readonly<Record<string, string>>;

/** The labels used until the service's table arrives. */
export const DEFAULT_LEVEL_LABELS: LevelLabels = {
  1: 'Rank E',
  2: 'Rank E+',
  3: 'Rank D',
  4: 'Rank D+',
  5: 'Rank C',
  6: 'Rank C+',
  7: 'Rank B',
  8: 'Rank B+',
  9: 'Rank A',
  10: 'Rank S',
};

export type LevelLabelFn = (level: number | string | null | undefined) => string;

/** The table's label of a level, "?" for a level it does not name. */
export function levelLabelIn(labels: LevelLabels, level: number | string | null | undefined): string {
  if (level === null || level === undefined) return '?';
  const label = labels[level as keyof LevelLabels] ?? labels[String(level)];
  return typeof label === 'string' ? label : '?';
}

/** Lessons generated and not answered yet, never below 0. */
export function pendingLessons(track: Pick<StudyTrack, 'lessons_generated' | 'lessons_answered'>): number {
  return Math.max(0, (Number(track.lessons_generated) || 0) - (Number(track.lessons_answered) || 0));
}
