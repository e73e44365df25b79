// The fenced a2ui blocks' JSON, checked field by field: what does not have the expected shape is
// left out, so a quiz or a deck only ever holds texts and valid indexes.

export interface QuizQuestion {
  q: string;
  options: string[];
  answer: number;
  explanation?: string;
}

export interface Flashcard {
  front: string;
  back: string;
}

export type A2uiContent =
  | { kind: 'quiz'; questions: QuizQuestion[] }
  | { kind: 'flashcards'; cards: Flashcard[] }
  | { kind: 'raw'; text: string }
  | { kind: 'none' };

export const RAW_LIMIT = 400;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function quizQuestion(value: unknown): QuizQuestion | null {
  if (!isRecord(value)) return null;
  const { q, options, answer, explanation } = value;
  if (typeof q !== 'string' || !Array.isArray(options) || !options.every((o) => typeof o === 'string')) return null;
  if (!Number.isInteger(answer) || (answer as number) < 0 || (answer as number) >= options.length) return null;
  const question: QuizQuestion = { q, options: options as string[], answer: answer as number };
  if (typeof explanation === 'string') question.explanation = explanation;
  return question;
}

function cardSide(value: unknown): string | null {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return null;
}

function flashcard(value: unknown): Flashcard | null {
  if (!isRecord(value)) return null;
  const front = cardSide(value.front);
  const back = cardSide(value.back);
  return front !== null && back !== null ? { front, back } : null;
}

const kept = <T,>(list: unknown, pick: (value: unknown) => T | null): T[] =>
  Array.isArray(list) ? list.map(pick).filter((item): item is T => item !== null) : [];

function parseJson(json: string): { ok: true; value: unknown } | { ok: false } {
  try {
    return { ok: true, value: JSON.parse(json) };
  } catch {
    // The reply's "\n" escapes were turned into line breaks before the fence was cut out, which
    // breaks JSON strings that held them; read those breaks as blanks once more.
    try {
      return { ok: true, value: JSON.parse(json.replace(/\r?\n/g, ' ')) };
    } catch {
      return { ok: false };
    }
  }
}

/** What an a2ui fence of a kind shows: a quiz, a deck, its raw text (bad JSON) or nothing. */
export function readA2ui(kind: string, json: string): A2uiContent {
  const parsed = parseJson(json);
  if (!parsed.ok) return { kind: 'raw', text: rawText(json) };
  const value = isRecord(parsed.value) ? parsed.value : {};
  if (kind === 'quiz') {
    const questions = kept(value.questions, quizQuestion);
    return questions.length > 0 ? { kind: 'quiz', questions } : { kind: 'none' };
  }
  if (kind === 'flashcards') {
    const cards = kept(value.cards, flashcard);
    return cards.length > 0 ? { kind: 'flashcards', cards } : { kind: 'none' };
  }
  return { kind: 'none' };
}

export const rawText = (json: string) => json.slice(0, RAW_LIMIT);
