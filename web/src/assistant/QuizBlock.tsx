import { CheckIcon, XIcon } from '@phosphor-icons/react';
import { useState, type CSSProperties } from 'react';
import { useShownSlice } from '../core/useShownSlice';
import type { QuizQuestion } from './a2uiContent';

export interface QuizBlockProps {
  questions: readonly QuizQuestion[];
}

type Outcome = 'right' | 'wrong' | 'dimmed' | 'open';

function outcomeOf(question: QuizQuestion, chosen: number | null, option: number): Outcome {
  if (chosen === null) return 'open';
  if (option === question.answer) return 'right';
  return option === chosen ? 'wrong' : 'dimmed';
}

const OUTCOME_STYLE: Record<Outcome, CSSProperties> = {
  open: {},
  right: { borderColor: 'var(--ok)', background: 'color-mix(in srgb, var(--ok) 16%, transparent)', color: 'var(--ok-text)', opacity: 1 },
  wrong: { borderColor: 'var(--bad)', background: 'color-mix(in srgb, var(--bad) 18%, transparent)', color: 'var(--bad-text)', opacity: 1 },
  dimmed: { opacity: 0.45 },
};

export const QUIZ_SHOWN = 20;

// A quiz answered on the page only: each answer is final and nothing is sent.
export function QuizBlock({ questions }: QuizBlockProps) {
  const [chosen, setChosen] = useState<(number | null)[]>(() => questions.map(() => null));
  const { shown, more } = useShownSlice(questions, QUIZ_SHOWN);
  if (questions.length === 0) return null;
  const answered = chosen.filter((c) => c !== null).length;
  const right = questions.filter((q, i) => chosen[i] === q.answer).length;
  const choose = (question: number, option: number) =>
    setChosen((now) => (now[question] !== null ? now : now.map((c, i) => (i === question ? option : c))));

  return (
    <section aria-label="Quiz" className="n-card-flat p-3 flex flex-col gap-3">
      <div className="flex items-center justify-between gap-2">
        <h4 style={{ fontSize: 13, fontWeight: 600 }}>⚔️ Quiz</h4>
        <span className="tabular-nums" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
          {answered}/{questions.length}
          {answered === questions.length ? ` · ${right} corretas` : ''}
        </span>
      </div>
      <ol className="flex flex-col gap-3">
        {shown.map((question, qi) => {
          const pick = chosen[qi] ?? null;
          return (
            <li key={qi} className="flex flex-col gap-1.5">
              <p style={{ fontSize: 13 }}>
                {qi + 1}. {question.q}
              </p>
              <div className="flex flex-col gap-1.5" role="group" aria-label={`${qi + 1}. ${question.q}`}>
                {question.options.map((option, oi) => {
                  const outcome = outcomeOf(question, pick, oi);
                  return (
                    <button
                      key={oi}
                      type="button"
                      className="n-btn justify-start text-left"
                      style={{ height: 'auto', paddingTop: 6, paddingBottom: 6, ...OUTCOME_STYLE[outcome] }}
                      data-outcome={outcome}
                      disabled={pick !== null}
                      onClick={() => choose(qi, oi)}
                    >
                      {outcome === 'right' ? <CheckIcon size={14} weight="bold" aria-hidden="true" className="shrink-0" /> : null}
                      {outcome === 'wrong' ? <XIcon size={14} weight="bold" aria-hidden="true" className="shrink-0" /> : null}
                      <span className="min-w-0 break-words">{option}</span>
                    </button>
                  );
                })}
              </div>
              {pick !== null && question.explanation ? (
                <p className="italic" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
                  {question.explanation}
                </p>
              ) : null}
            </li>
          );
        })}
      </ol>
      {more}
    </section>
  );
}
