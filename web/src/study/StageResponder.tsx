// The answering stage: one question at a time, every choice kept as a draft, a hint from the
// tutor, and the submission of all answers once every valid question has one.
import { ArrowRight, ChatCircleText, FloppyDisk, PencilSimple, BookOpen } from '@phosphor-icons/react';
import { STAGE_FOCUS } from '../core/useStageFocus';
import { MathText } from './kit/MathText';
import { inlineMarkdown } from './kit/inlineMarkdown';
import { optionLetter, type AnswerDraft } from './lessonOverlay';
import type { StudyLesson } from './studyRecords';

export interface StageResponderProps {
  lesson: StudyLesson;
  answers: AnswerDraft;
  onAnswer: (questionIndex: number, option: number) => void;
  qIndex: number;
  setQIndex: (index: number) => void;
  enviando: boolean;
  erro: string | null;
  onSubmit: () => void;
  onDica: () => void;
  onRascunho: () => void;
  onReler: () => void;
}

export const DISPUTED_LINE = 'Questão removida após revisão. Ela não conta como erro. Continue com as demais.';

const chosen = (answers: AnswerDraft, index: number) => {
  const value = answers[String(index)];
  return typeof value === 'number' && Number.isInteger(value) ? value : null;
};

/** Valid questions, those of them answered, and whether everything is ready to send. */
export function answerProgress(lesson: StudyLesson, answers: AnswerDraft): { valid: number; answered: number; ready: boolean } {
  const questions = lesson.questions ?? [];
  let valid = 0;
  let answered = 0;
  for (let index = 0; index < questions.length; index += 1) {
    if (questions[index].disputed) continue;
    valid += 1;
    if (chosen(answers, index) !== null) answered += 1;
  }
  return { valid, answered, ready: questions.length > 0 && answered === valid };
}

export function submitLabel(enviando: boolean, progress: { valid: number; answered: number; ready: boolean }): string {
  if (enviando) return 'Quillmark avalia…';
  return progress.ready ? 'Corrigir respostas' : `Responda todas (${progress.answered}/${progress.valid})`;
}

export function StageResponder({ lesson, answers, onAnswer, qIndex, setQIndex, enviando, erro, onSubmit, onDica, onRascunho, onReler }: StageResponderProps) {
  const questions = lesson.questions ?? [];
  const question = questions[qIndex];
  if (!question) return null;
  const total = questions.length;
  const progress = answerProgress(lesson, answers);
  const disputed = question.disputed === true;
  const last = qIndex === total - 1;
  return (
    <div className="mx-auto flex w-full max-w-[760px] flex-col gap-4 px-3 py-5 sm:px-5">
      <div className="flex gap-1" role="group" aria-label="Questões">
        {questions.map((_, index) => {
          const current = index === qIndex;
          const done = chosen(answers, index) !== null;
          return (
            <button
              key={index}
              type="button"
              title={`Questão ${index + 1}`}
              aria-label={`Questão ${index + 1}`}
              aria-current={current ? 'step' : undefined}
              onClick={() => setQIndex(index)}
              className="flex min-h-0 flex-1 items-center py-2"
            >
              <span
                className="block h-1.5 w-full rounded-full"
                style={{ background: current ? 'var(--color-accent-300)' : done ? 'var(--color-accent-700)' : 'var(--color-neutral-800)' }}
              />
            </button>
          );
        })}
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <h2 {...STAGE_FOCUS} tabIndex={-1} className="n-kicker m-0">
          QUESTÃO {qIndex + 1} DE {total}
        </h2>
        {question.bloom ? <span className="n-chip">{question.bloom}</span> : null}
        {progress.answered > 0 ? (
          <span className="ml-auto inline-flex items-center gap-1 text-xs text-[var(--color-neutral-400)]">
            <FloppyDisk size={14} aria-hidden="true" />
            {` rascunho salvo · ${progress.answered}/${total}`}
          </span>
        ) : null}
      </div>
      <section className="n-card flex flex-col gap-3 p-4 sm:p-5">
        <div className="text-base leading-relaxed">
          <MathText inlineRenderer={inlineMarkdown}>{question.prompt ?? ''}</MathText>
        </div>
        {disputed ? (
          <p role="status" className="m-0 text-sm" style={{ color: 'var(--warn-text)' }}>
            {DISPUTED_LINE}
          </p>
        ) : null}
        <div className="flex flex-col gap-2" role="radiogroup" aria-label={`Opções da questão ${qIndex + 1}`}>
          {(question.options ?? []).map((option, index) => {
            const selected = chosen(answers, qIndex) === index;
            return (
              <button
                key={index}
                type="button"
                role="radio"
                aria-checked={selected}
                disabled={enviando || disputed}
                onClick={() => onAnswer(qIndex, index)}
                className="flex items-start gap-3 rounded-md px-3 py-2.5 text-left text-sm"
                style={{
                  border: `1px solid ${selected ? 'var(--color-accent)' : 'var(--color-neutral-700)'}`,
                  background: selected ? 'color-mix(in srgb, var(--color-accent) 16%, transparent)' : 'transparent',
                  opacity: disputed ? 0.5 : 1,
                  cursor: disputed ? 'not-allowed' : enviando ? 'default' : 'pointer',
                }}
              >
                <span
                  className="flex h-6 w-6 shrink-0 items-center justify-center rounded-full font-mono text-xs"
                  style={{ border: '1px solid var(--color-neutral-600)', background: selected ? 'var(--color-accent)' : 'transparent', color: selected ? 'var(--color-bg)' : undefined }}
                >
                  {optionLetter(index)}
                </span>
                <span className="min-w-0 flex-1">
                  <MathText inlineRenderer={inlineMarkdown} expandable={false}>{option}</MathText>
                </span>
              </button>
            );
          })}
        </div>
      </section>
      {erro ? (
        <div role="alert" className="rounded-md px-4 py-3 text-sm" style={{ border: '1px solid var(--bad)', color: 'var(--bad-text)' }}>
          {erro}
        </div>
      ) : null}
      <div className="flex flex-wrap items-center gap-2">
        <button type="button" className="n-btn n-btn-outline inline-flex items-center gap-1.5" disabled={disputed} onClick={onDica}>
          <ChatCircleText size={16} aria-hidden="true" />
          {' Pedir dica ao Assistente'}
        </button>
        <button type="button" className="n-btn n-btn-ghost inline-flex items-center gap-1.5" onClick={onRascunho}>
          <PencilSimple size={16} aria-hidden="true" />
          {' Rascunho à mão'}
        </button>
        <button type="button" className="n-btn n-btn-ghost inline-flex items-center gap-1.5" onClick={onReler}>
          <BookOpen size={16} aria-hidden="true" />
          {' Reler a lição'}
        </button>
        <span className="ml-auto flex gap-2">
          <button type="button" className="n-btn" disabled={qIndex === 0} onClick={() => setQIndex(qIndex - 1)}>
            Anterior
          </button>
          {last ? (
            <button type="button" className="n-btn n-btn-primary" disabled={enviando || !progress.ready} onClick={onSubmit}>
              {submitLabel(enviando, progress)}
            </button>
          ) : (
            <button type="button" className="n-btn n-btn-primary inline-flex items-center gap-1.5" onClick={() => setQIndex(qIndex + 1)}>
              {'Próxima '}
              <ArrowRight size={16} aria-hidden="true" />
            </button>
          )}
        </span>
      </div>
      <p className="m-0 text-xs text-[var(--color-neutral-400)]">
        Confira o gabarito e as explicações depois de enviar suas respostas. Questões válidas: {progress.valid}.
      </p>
    </div>
  );
}
