// The rules of a tutor request: where a panel remembers its last job, and what it sends.
import { currentUserId } from '../../core/apiClient';
import type { RecordId } from './kitRecords';

export type TutorMode = 'doubt' | 'help' | 'hint';

export const TUTOR_FORMATS = [
  ['auto', 'Escolher conforme a pergunta'],
  ['text', 'Explicação aprofundada'],
  ['mindmap', 'Mapa mental'],
  ['interactive', 'Interativo'],
  ['audio', 'Áudio'],
  ['gif', 'GIF'],
  ['video', 'Vídeo'],
] as const;

export type TutorFormat = (typeof TUTOR_FORMATS)[number][0];

export const DOUBT_SUGGESTIONS = ['Não entendi esta parte', 'De onde vem isso?', 'Me dá um exemplo com números', 'Quando isso NÃO vale?'] as const;
export const HINT_SUGGESTIONS = ['Uma pista pequena', 'Qual propriedade uso?', 'Me dá um exemplo parecido'] as const;
export const QUESTION_CHECK_TEXT = 'Verifique se esta questão e suas alternativas estão corretas.';

export function suggestionsFor(mode: TutorMode): readonly string[] {
  if (mode === 'doubt') return DOUBT_SUGGESTIONS;
  if (mode === 'hint') return HINT_SUGGESTIONS;
  return [];
}

/** Only a hint on a question with a whole-number index is tied to that question. */
export function questionOf(mode: TutorMode, questionIndex: number | null | undefined): number | null {
  return mode === 'hint' && Number.isInteger(questionIndex) ? (questionIndex as number) : null;
}

export function tutorJobKey(trackId: RecordId, lessonId: RecordId | null | undefined, mode: TutorMode, questionIndex?: number | null): string {
  const place = lessonId === null || lessonId === undefined ? 'track' : String(lessonId);
  const question = questionOf(mode, questionIndex);
  return `qm:tutor:${currentUserId() ?? ''}:${String(trackId)}:${place}${question === null ? '' : `:question:${question}`}`;
}

export interface DoubtRequest {
  track_id: RecordId;
  lesson_id: RecordId | null;
  conversation_id: RecordId | null;
  excerpt: string;
  question: string;
  hint: boolean;
  format: string;
  idempotency_key: string;
  question_index?: number;
  review_only?: boolean;
}

export interface DoubtRequestInput {
  trackId: RecordId;
  lessonId: RecordId | null | undefined;
  conversationId: RecordId | null;
  excerpt: string;
  question: string;
  mode: TutorMode;
  format: string;
  questionIndex?: number | null;
  reviewOnly?: boolean;
  /** A fresh key for every request, so the service runs each ask once. */
  key: string;
}

export function doubtRequest(input: DoubtRequestInput): DoubtRequest {
  const body: DoubtRequest = {
    track_id: input.trackId,
    lesson_id: input.lessonId ?? null,
    conversation_id: input.conversationId,
    excerpt: input.excerpt,
    question: input.question,
    hint: input.mode === 'hint',
    format: input.format,
    idempotency_key: input.key,
  };
  const question = questionOf(input.mode, input.questionIndex);
  if (question !== null) {
    body.question_index = question;
    body.review_only = input.reviewOnly === true;
  }
  return body;
}

export function newIdempotencyKey(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return `${Date.now().toString(16)}-${Math.random().toString(16).slice(2)}`;
}
