// The rules of the study page's track panels, kept apart from the markup: the lines a track's
// button and tiles read, when the day's lesson is late, the reward of a lesson, the weakest
// concepts, which icon a source gets, and the messages of the sources panel.
import { saoPauloDay } from '../core/saoPauloDay';
import { pKnow, isObserved } from './kit/conceptLayout';
import { pendingLessons, type LevelLabelFn } from './studyPageState';
import type { SourceAddResult, StudyLesson, StudyTrack } from './studyRecords';
import type { ConceptMastery } from './kit/kitRecords';

/** Today in São Paulo as YYYY-MM-DD: lessons are dated there, wherever the user is. */
export function studyToday(now: Date = new Date()): string {
  return saoPauloDay(now);
}

/** A lesson dated before today (dates compared as text). */
export function isLateLesson(lesson: Pick<StudyLesson, 'lesson_date'>, today: string): boolean {
  return typeof lesson.lesson_date === 'string' && lesson.lesson_date !== '' && lesson.lesson_date < today;
}

export function lessonKicker(lesson: Pick<StudyLesson, 'level'>, late: boolean, levelLabel: LevelLabelFn): string {
  return `${late ? 'LIÇÃO ATRASADA' : 'LIÇÃO DO DIA'} · NÍVEL ${lesson.level ?? '?'}: ${levelLabel(lesson.level).toUpperCase()}`;
}

/** The points a lesson of this level can give. */
export function rewardText(level: number | null | undefined): string {
  return `até +${(Number(level) || 0) * 25} pontos · +1 INT`;
}

export function questionCount(lesson: Pick<StudyLesson, 'questions'>): number {
  return Array.isArray(lesson.questions) ? lesson.questions.length : 0;
}

export function lessonSentence(questions: number, sources: number): string {
  const from = sources > 0 ? `, geradas a partir das suas ${sources} fonte(s)` : '';
  return `${questions} questões no seu nível${from}. Seu nível sobe com 80% de acerto e diminui abaixo de 50%.`;
}

/** The chip of a track with lessons waiting. */
export function waitingText(count: number): string {
  return `${count === 1 ? 'lição' : `${count} lições`} esperando`;
}

export function percentOf(fraction: number | null | undefined): number {
  return Math.round((Number(fraction) || 0) * 100);
}

/** The accuracy as "N%" once the track has questions, else "·". */
export function accuracyText(track: Pick<StudyTrack, 'accuracy' | 'total_questions'>): string {
  return (Number(track.total_questions) || 0) > 0 ? `${percentOf(track.accuracy)}%` : '·';
}

/** The line under a track's button title. */
export function trackButtonLine(track: StudyTrack, levelLabel: LevelLabelFn): string {
  const answered = Number(track.lessons_answered) || 0;
  const accuracy = (Number(track.total_questions) || 0) > 0 ? ` · ${percentOf(track.accuracy)}% de acerto` : ' · sem histórico';
  const streak = Number(track.streak_days) || 0;
  return `nv ${track.level ?? '?'}/10 · ${levelLabel(track.level)} · ${answered} lições${accuracy}${streak > 1 ? ` · ${streak}d seguidos` : ''}`;
}

/** Active tracks other than `selected` with lessons waiting, in list order. */
export function otherWaitingTracks(tracks: readonly StudyTrack[], selected: Pick<StudyTrack, 'id'>): StudyTrack[] {
  return tracks.filter((t) => t.status === 'ACTIVE' && String(t.id) !== String(selected.id) && pendingLessons(t) > 0);
}

export function otherWaitingText(count: number): string {
  return count === 1 ? 'Mas uma lição espera em outra trilha:' : `Mas ${count} lições esperam em outras trilhas:`;
}

/** The lessons waiting over the active tracks: the badge of the "Trilhas" tab. */
export function waitingLessonsTotal(tracks: readonly StudyTrack[]): number {
  return tracks.filter((t) => t.status === 'ACTIVE').reduce((sum, t) => sum + pendingLessons(t), 0);
}

/** A concept's mastery as "N%" once it was measured, else "·". */
export function masteryText(concept: ConceptMastery): string {
  return isObserved(concept) ? `${percentOf(pKnow(concept))}%` : '·';
}

export type SourceIconKind = 'pdf' | 'youtube' | 'pen' | 'text';

/** Which icon a source's title gets; handwritten notes are PNG files titled "Anotação: …". */
export function sourceIconKind(title: string | null | undefined): SourceIconKind {
  const lower = String(title ?? '').toLowerCase();
  if (lower.endsWith('.pdf')) return 'pdf';
  if (lower.includes('youtu')) return 'youtube';
  if (lower.endsWith('.png') || lower.includes('anotação') || lower.includes('anotacao')) return 'pen';
  return 'text';
}

/** MM-DD of a YYYY-MM-DD date. */
export function monthDay(date: string | null | undefined): string {
  return typeof date === 'string' ? date.slice(5, 10) : '';
}

export function sourceAddedMessage(added: Pick<SourceAddResult, 'title' | 'status'>): string {
  const start = `✅ "${added.title ?? ''}"`;
  return added.status === 'READY' ? `${start} já estava indexada.` : `${start} enviada: o motor de estudo está indexando (alguns minutos).`;
}

export const sourceRetriedMessage = (title: string | null | undefined) => `🔁 "${title ?? ''}" voltou para a fila de indexação.`;
export const sourceRemovedMessage = (title: string | null | undefined) => `🗑 "${title ?? ''}" será removida da trilha.`;

export function extendedAlert(track: Pick<StudyTrack, 'level' | 'level_label'>, levelLabel: LevelLabelFn): string {
  const label = track.level_label || levelLabel(track.level);
  return `Trilha estendida. Quillmark segue do nível ${track.level ?? '?'} (${label}): a próxima lição já nasce com o que você relatou.`;
}

export function createButtonText(progress: string, busy: boolean, pendingSources: number): string {
  if (progress) return progress;
  if (busy) return 'criando…';
  return pendingSources > 0 ? `Criar e enviar ${pendingSources}` : 'Criar';
}
