// The verification quiz and what it measures, without React: the answers sent, the seconds of
// study, the paper after grading, the stored result, and the prerequisites graph whose mastery
// comes from the answered questions.
import type { ConceptGroup } from '../study/kit/conceptLayout';
import { isAnswered, type PaperReview } from './paperRecords';

export type AnswersMap = Record<number, number>;

export interface VerificationResult {
  score: { correct: number; total: number };
  exp_awarded: number;
  paper?: PaperReview;
}

const count = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);


/** The answers map of a loaded paper (question index → option index). */
export function answersMapOf(paper: PaperReview | null | undefined): AnswersMap {
  const map: AnswersMap = {};
  (Array.isArray(paper?.answers) ? paper.answers : []).forEach((value, i) => {
    if (typeof value === 'number') map[i] = value;
  });
  return map;
}

/** The result shown for a paper loaded already answered; none for an unanswered one. */
export function storedResultOf(paper: PaperReview | null | undefined): VerificationResult | null {
  if (!paper || !isAnswered(paper)) return null;
  return { score: { correct: count(paper?.score_correct), total: count(paper?.score_total) }, exp_awarded: count(paper?.exp_awarded) };
}

/** One chosen index per question, in order; -1 for a question left blank. */
export function answersToSend(questionCount: number, answers: AnswersMap): number[] {
  return Array.from({ length: questionCount }, (_, i) => (typeof answers[i] === 'number' ? answers[i] : -1));
}

/** Seconds since the studio opened, at least 5; 60 when no opening was recorded. */
export function studySeconds(now: number, startedAt: number | null | undefined): number {
  if (typeof startedAt !== 'number' || !Number.isFinite(startedAt)) return 60;
  return Math.max(5, Math.round((now - startedAt) / 1000));
}

/** The loaded paper with the graded one laid over it; the zooms of the loaded one stay. */
export function mergeGradedPaper(loaded: PaperReview, graded: PaperReview | null | undefined): PaperReview {
  if (!graded || typeof graded !== 'object') return loaded;
  return { ...loaded, ...graded, zooms: loaded.zooms };
}

/** Whether the stored answer of a question is its right option (a blank never is). */
export function isRightAnswer(answer: unknown, answerIndex: unknown): boolean {
  return answer !== undefined && answer !== null && Number(answer) === Number(answerIndex) && Number(answer) >= 0;
}

const conceptKey = (name: unknown) => String(name ?? '').trim().toLowerCase();

/** The paper's prerequisites as one graph group, measured by the answered verification. */
export function prerequisiteGraphGroup(paper: PaperReview | null | undefined): ConceptGroup[] {
  const prerequisites = Array.isArray(paper?.prerequisites_dag) ? paper.prerequisites_dag : [];
  if (!paper || prerequisites.length === 0) return [];
  const tally = new Map<string, { opportunities: number; correct: number }>();
  if (isAnswered(paper)) {
    const answers = Array.isArray(paper.answers) ? paper.answers : [];
    (Array.isArray(paper.questions) ? paper.questions : []).forEach((question, i) => {
      const right = isRightAnswer(answers[i], question?.answer_index);
      for (const concept of Array.isArray(question?.concepts) ? question.concepts : []) {
        const key = conceptKey(concept);
        const entry = tally.get(key) ?? { opportunities: 0, correct: 0 };
        entry.opportunities += 1;
        if (right) entry.correct += 1;
        tally.set(key, entry);
      }
    });
  }
  return [
    {
      titulo: paper.title || 'Fundamentos do Artigo',
      conceitos: prerequisites.map((concept) => {
        const measured = tally.get(conceptKey(concept.name));
        return {
          name: concept.name,
          opportunities: measured?.opportunities ?? 0,
          correct: measured?.correct ?? 0,
          ...(measured ? { p_know: measured.correct / measured.opportunities } : {}),
          // A parent named twice is one dependency (the graph draws one edge per pair).
          parents: Array.isArray(concept.parents) ? [...new Set(concept.parents)] : [],
          domain: concept.domain,
          why_needed: concept.why_needed,
          page: typeof concept.page === 'number' && concept.page > 0 ? concept.page : 1,
        };
      }),
    },
  ];
}
