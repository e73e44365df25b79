// The lesson overlay's rules without React: its stages and which of them may be chosen, the reading
// preferences, the requests it hands to the tutor, the knowledge tree's groups, and the accounting
// of active study time (a span on a monotonic clock that never counts a hidden page).
import { pKnow, type ConceptGroup } from './kit/conceptLayout';
import type { TutorMode } from './kit/tutorRules';
import type { StudyLesson, StudyTrack } from './studyRecords';
import { sameId, type ConceptMastery, type RecordId, type StudyDoubt } from './kit/kitRecords';
import { MAX_ACTIVE_SECONDS } from './studyStorage';

export type LessonStage = 'ler' | 'responder' | 'resultado' | 'arvore';

export interface LessonStageEntry {
  id: LessonStage;
  label: string;
  /** The step number shown before the label; the tree has none. */
  number: string | null;
}

export const LESSON_STAGES: readonly LessonStageEntry[] = [
  { id: 'ler', label: 'Ler', number: '01' },
  { id: 'responder', label: 'Responder', number: '02' },
  { id: 'resultado', label: 'Resultado', number: '03' },
  { id: 'arvore', label: 'Árvore', number: null },
];

/** The open stage and, for an answered lesson reopened from the history, that lesson. */
export interface OverlayState {
  stage: LessonStage;
  revisando: StudyLesson | null;
}

/** The lesson the overlay shows: the reopened one, else the track's pending lesson. */
export function displayedLesson(overlay: OverlayState | null, pending: StudyLesson | null): StudyLesson | null {
  return overlay?.revisando ?? pending ?? null;
}

export function isAnswered(lesson: StudyLesson | null | undefined, resultShown: boolean): boolean {
  return resultShown || (lesson !== null && lesson !== undefined && lesson.answered_at !== null && lesson.answered_at !== undefined);
}

/** Whether a stage of the header's navigation may be chosen. */
export function stageEnabled(
  stage: LessonStage,
  { lesson, canAnswer, hasResult }: { lesson: StudyLesson | null; canAnswer: boolean; hasResult: boolean },
): boolean {
  switch (stage) {
    case 'ler':
      return lesson !== null;
    case 'responder':
      return lesson !== null && canAnswer;
    case 'resultado':
      return hasResult;
    default:
      return true;
  }
}

export type AnswerDraft = Record<string, number>;

const questionsOf = (lesson: StudyLesson | null | undefined) => lesson?.questions ?? [];

const hasChoice = (answers: AnswerDraft, index: number) =>
  typeof answers[String(index)] === 'number' && Number.isInteger(answers[String(index)]);

/**
 * Where the reading stage's main button leads: the result for an answered lesson, else the first
 * question without a drafted answer (the last when all have one; 0 without questions).
 */
export function answersTarget(
  lesson: StudyLesson | null,
  answers: AnswerDraft,
  resultShown: boolean,
): { stage: 'resultado' } | { stage: 'responder'; qIndex: number } {
  if (isAnswered(lesson, resultShown)) return { stage: 'resultado' };
  const count = questionsOf(lesson).length;
  for (let index = 0; index < count; index += 1) if (!hasChoice(answers, index)) return { stage: 'responder', qIndex: index };
  return { stage: 'responder', qIndex: Math.max(0, count - 1) };
}

/** The answers sent: for every question in order the chosen option, or -1 for none. */
export function answersToSend(lesson: StudyLesson, answers: AnswerDraft): number[] {
  return questionsOf(lesson).map((_, index) => (hasChoice(answers, index) ? answers[String(index)] : -1));
}

/**
 * The lesson's number in its track: none without a lesson or generated lessons; otherwise the
 * generated count less the history lessons dated after it, at least 1. Dates compare as text.
 */
export function lessonNumber(
  lesson: StudyLesson | null | undefined,
  track: Pick<StudyTrack, 'lessons_generated'> | null | undefined,
  history: readonly StudyLesson[],
): number | null {
  const generated = track?.lessons_generated;
  if (!lesson || typeof generated !== 'number' || !Number.isFinite(generated) || generated === 0) return null;
  const date = lesson.lesson_date ?? '';
  const later = history.filter((other) => (other.lesson_date ?? '') > date).length;
  return Math.max(1, generated - later);
}

/** The level the header and the tutor's context name: the lesson's, else the track's. */
export function shownLevel(lesson: StudyLesson | null | undefined, track: StudyTrack | null | undefined): number | null {
  return lesson?.level ?? track?.level ?? null;
}

/** "NÍVEL 4/10 · LIÇÃO 12" under the track's title. */
export function headerLevelLine(level: number | null, number: number | null): string {
  return `NÍVEL ${level ?? '·'}/10${number !== null ? ` · LIÇÃO ${number}` : ''}`;
}

// Reading preferences.
export const ZOOM_MIN = 0.9;
export const ZOOM_MAX = 1.5;
const ZOOM_STEP = 0.1;

export function stepZoom(zoom: number, direction: 1 | -1): number {
  const next = Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, zoom + direction * ZOOM_STEP));
  return Math.round(next * 100) / 100;
}

/** The article's text size: 16 pixels times the zoom, to one decimal. */
export function articleFontSize(zoom: number): number {
  return Math.round(16 * zoom * 10) / 10;
}

/** "16/12" from "2026-12-16": the text is sliced, never parsed as a date. */
export function dayMonth(date: string | null | undefined): string {
  const text = date ?? '';
  const day = text.slice(8, 10);
  const month = text.slice(5, 7);
  return day && month ? `${day}/${month}` : text;
}

/** The five concepts of lowest mastery (missing counts as 0). */
export function weakestConcepts(concepts: readonly ConceptMastery[], count: number): ConceptMastery[] {
  return [...concepts].sort((a, b) => pKnow(a) - pKnow(b)).slice(0, count);
}

// The tutor.

/** The track a tutor request is made under: the selected one, or a tree node's. */
export type TutorTrack = { id: RecordId; title: string };

export interface TutorRequest {
  mode: TutorMode;
  excerpt: string;
  track: TutorTrack;
  lesson: StudyLesson | null;
  existing: StudyDoubt | null;
  contexto: string;
  questionIndex?: number | null;
}

export interface TutorContext {
  track: StudyTrack;
  lesson: StudyLesson | null;
  lessonNumber: number | null;
}

/** The page's tutor request: the defaults for the selected track and lesson, the given fields over them. */
export function buildTutorRequest(partial: Partial<TutorRequest>, { track, lesson, lessonNumber: number }: TutorContext): TutorRequest {
  const level = shownLevel(lesson, track);
  const contexto = `${track.title} · nível ${level ?? '·'}/10${lesson ? ` · Lição ${number ?? '·'}` : ''}`;
  return { mode: 'doubt', excerpt: '', track: { id: track.id, title: track.title }, lesson, existing: null, contexto, ...partial };
}

/** A concept of the knowledge tree as its callbacks give it. */
export interface TreeNode {
  name: string;
  grp?: string | null;
  trackId?: RecordId | null;
}

/** The question about a tree node: under the node's own track, without a lesson when that is another track. */
export function treeNodeRequest(node: TreeNode, selected: StudyTrack, lesson: StudyLesson | null): Partial<TutorRequest> {
  const hasTrack = node.trackId !== null && node.trackId !== undefined && String(node.trackId) !== '';
  const title = node.grp || selected.title;
  const track: TutorTrack = hasTrack ? { id: node.trackId as RecordId, title } : { id: selected.id, title: selected.title };
  const otherTrack = hasTrack && !sameId(node.trackId, selected.id);
  return {
    mode: 'doubt',
    excerpt: `Conceito: ${node.name}`,
    track,
    lesson: otherTrack ? null : lesson,
    contexto: `${node.grp || selected.title} · mapa de conhecimento`,
  };
}

export const optionLetter = (index: number) => (index < 4 ? 'ABCD'[index] : String(index + 1));

/** The hint for the current question: its prompt and options, never the answer. */
export function hintRequest(track: StudyTrack, lesson: StudyLesson, qIndex: number): Partial<TutorRequest> {
  const questions = questionsOf(lesson);
  const question = questions[qIndex];
  const options = (question?.options ?? []).map((text, index) => `${optionLetter(index)}) ${text}`).join(' · ');
  return {
    mode: 'hint',
    questionIndex: qIndex,
    excerpt: `${question?.prompt ?? ''}\nOpções: ${options}`,
    contexto: `${track.title} · questão ${qIndex + 1} de ${questions.length}`,
  };
}

/** The selection hook watches the article and the correction, and never under the tutor or the canvas. */
export function selectionActive(overlay: OverlayState | null, tutorOpen: boolean, canvasOpen: boolean): boolean {
  return overlay !== null && (overlay.stage === 'ler' || overlay.stage === 'resultado') && !tutorOpen && !canvasOpen;
}

// The knowledge tree.
export function trackGroups(track: StudyTrack, concepts: readonly ConceptMastery[]): ConceptGroup[] | undefined {
  return concepts.length > 0 ? [{ titulo: track.title || 'trilha', conceitos: [...concepts] }] : undefined;
}

/** One group per track id in the order of first appearance, titled by the listed track. */
export function allTrackGroups(all: readonly ConceptMastery[] | null, tracks: readonly StudyTrack[]): ConceptGroup[] | null {
  if (all === null) return null;
  const groups = new Map<string, ConceptGroup>();
  for (const concept of all) {
    const key = String(concept.track_id ?? '');
    let group = groups.get(key);
    if (!group) {
      const listed = tracks.find((track) => sameId(track.id, concept.track_id));
      group = { titulo: listed?.title || 'trilha', conceitos: [] };
      groups.set(key, group);
    }
    group.conceitos.push(concept);
  }
  return [...groups.values()];
}

// Active study time.
/** Whether time counts now: the pending lesson open at reading or answering, nothing else over it. */
export function countsTime(state: {
  overlay: OverlayState | null;
  tutorOpen: boolean;
  canvasOpen: boolean;
  submitting: boolean;
  lessonId: RecordId | null | undefined;
}): boolean {
  const { overlay } = state;
  return (
    overlay !== null &&
    overlay.revisando === null &&
    (overlay.stage === 'ler' || overlay.stage === 'responder') &&
    !state.tutorOpen &&
    !state.canvasOpen &&
    !state.submitting &&
    state.lessonId !== null &&
    state.lessonId !== undefined
  );
}

export const FLUSH_INTERVAL_MS = 5000;

export interface TimeSpanDeps {
  /** A monotonic clock in milliseconds (performance.now). */
  now: () => number;
  isVisible: () => boolean;
  /** Registers a visibility listener; returns its removal. */
  onVisibilityChange: (listener: () => void) => () => void;
  setInterval: (fn: () => void, ms: number) => unknown;
  clearInterval: (handle: unknown) => void;
  read: (lessonId: RecordId) => number;
  write: (lessonId: RecordId, seconds: number) => void;
}

export interface TimeSpan {
  /** Adds the time since the mark (when visible) and moves the mark to now. */
  flush: () => void;
  /** Flushes and releases the timer and the listener. */
  end: () => void;
}

/** One counting span for a lesson: flushed every 5 seconds, on hiding and at its end. */
export function startTimeSpan(lessonId: RecordId, deps: TimeSpanDeps): TimeSpan {
  let mark = deps.now();
  let ended = false;
  const add = () => {
    const now = deps.now();
    const seconds = (now - mark) / 1000;
    mark = now;
    if (seconds > 0) deps.write(lessonId, deps.read(lessonId) + seconds);
  };
  const flush = () => {
    if (ended) return;
    if (deps.isVisible()) add();
    else mark = deps.now();
  };
  const removeListener = deps.onVisibilityChange(() => {
    if (ended) return;
    // Hiding adds what was read so far; showing again only moves the mark.
    if (deps.isVisible()) mark = deps.now();
    else add();
  });
  const timer = deps.setInterval(flush, FLUSH_INTERVAL_MS);
  return {
    flush,
    end: () => {
      if (ended) return;
      flush();
      ended = true;
      deps.clearInterval(timer);
      removeListener();
    },
  };
}

/** The seconds a submission sends: the stored total, whole and capped. */
export function secondsToSend(stored: number): number {
  return Math.min(MAX_ACTIVE_SECONDS, Math.max(0, Math.round(stored)));
}

/**
 * What a tutor's `question_review` changes: for "invalid" or "changed" with a corrected lesson and
 * the question's index, that lesson (to put in place of the pending or reopened one of its id) and
 * whether the reviewed question's chosen option goes; null for anything else.
 */
export function questionReviewChange(
  review: { status?: unknown; lesson?: unknown; index?: unknown; question_index?: unknown } | null | undefined,
): { lesson: StudyLesson; index: number; dropAnswer: boolean } | null {
  if (!review || (review.status !== 'invalid' && review.status !== 'changed')) return null;
  const lesson = review.lesson as StudyLesson | null | undefined;
  const id = lesson && typeof lesson === 'object' ? (lesson as { id?: unknown }).id : undefined;
  if (!((typeof id === 'string' && id !== '') || typeof id === 'number')) return null;
  const index = typeof review.index === 'number' ? review.index : review.question_index;
  if (typeof index !== 'number' || !Number.isInteger(index) || index < 0) return null;
  return { lesson: lesson as StudyLesson, index, dropAnswer: review.status === 'invalid' };
}
