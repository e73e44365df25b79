// The studio's tabs "verificacao" (the quiz, answered once) and "sintese" (the score, each
// question's mark with the lecturer's explanation, and the track made from the paper).
import { CheckCircleIcon } from '@phosphor-icons/react';
import { PAGE, pageHref } from '../core/pageKeys';
import { isAnswered, type PaperReview } from './paperRecords';
import { PaperText } from './PaperText';
import { isRightAnswer } from './paperVerification';
import type { PaperStudioView } from './usePaperStudio';

interface Props {
  studio: PaperStudioView;
  paper: PaperReview;
}

export const NO_QUESTIONS_TEXT =
  'Este artigo não tem questões porque a aula não foi gerada. Sem aula não há o que verificar, nem EXP a receber.';

const md = (text: unknown) => <PaperText>{text}</PaperText>;
const letter = (i: number) => String.fromCharCode(65 + i);

export function PaperVerification({ studio, paper }: Props) {
  const questions = Array.isArray(paper.questions) ? paper.questions : [];
  const answered = studio.quizLocked;
  return (
    <div className="h-full overflow-auto">
      <div className="mx-auto flex max-w-3xl flex-col gap-4 p-3 md:p-5">
        <header className="n-card flex flex-col gap-1 p-4">
          <p className="n-kicker">Verificação de Compreensão</p>
          <h3 className="text-lg font-semibold">Teste seu domínio sobre o artigo</h3>
          <p className="text-sm text-[var(--color-neutral-400)]">
            Responder conclui a revisão do artigo, concede EXP + INT na sua ficha e agenda na repetição espaçada (FSRS) os pontos que precisarem de
            reforço.
          </p>
        </header>
        {questions.length === 0 ? (
          <p role="status" className="n-card border border-[var(--warn)] p-4 text-sm text-[var(--warn-text)]">
            {NO_QUESTIONS_TEXT}
          </p>
        ) : (
          <>
            {questions.map((q, qi) => (
              <fieldset key={qi} className="n-card flex flex-col gap-3 p-4">
                <legend className="sr-only">Questão {qi + 1}</legend>
                <div className="flex flex-wrap items-center gap-2">
                  <span className="font-mono text-xs text-[var(--color-accent)]">
                    Questão {qi + 1} de {questions.length}
                  </span>
                  {q.bloom ? <span className="n-chip n-chip-info">Bloom: {q.bloom}</span> : null}
                </div>
                <p className="text-sm font-medium">{md(q.prompt)}</p>
                <div className="flex flex-col gap-1.5">
                  {(Array.isArray(q.options) ? q.options : []).map((option, oi) => {
                    const chosen = studio.answers[qi] === oi;
                    return (
                      <button
                        key={oi}
                        type="button"
                        aria-pressed={chosen}
                        disabled={answered}
                        className={`flex items-start gap-3 rounded-md border p-2.5 text-left text-sm transition-colors disabled:cursor-default ${
                          chosen
                            ? 'border-[var(--color-accent)] bg-[color-mix(in_srgb,var(--color-accent)_14%,transparent)]'
                            : 'border-[var(--color-neutral-800)] hover:border-[var(--color-neutral-600)]'
                        }`}
                        onClick={() => studio.chooseAnswer(qi, oi)}
                      >
                        <span
                          aria-hidden="true"
                          className={`flex h-6 w-6 shrink-0 items-center justify-center rounded-full border text-xs font-semibold ${
                            chosen ? 'border-[var(--color-accent)] bg-[var(--color-accent)] text-[var(--color-bg)]' : 'border-[var(--color-neutral-600)]'
                          }`}
                        >
                          {letter(oi)}
                        </span>
                        <span className="min-w-0 flex-1">{md(option)}</span>
                      </button>
                    );
                  })}
                </div>
              </fieldset>
            ))}
            {answered ? (
              <button type="button" className="n-btn n-btn-primary self-end" onClick={() => studio.setTab('sintese')}>
                Ver Gabarito e Síntese
              </button>
            ) : (
              <button
                type="button"
                data-testid="submit-paper-quiz-btn"
                className="n-btn n-btn-primary self-end"
                disabled={studio.submitting}
                onClick={() => void studio.submit()}
              >
                <CheckCircleIcon aria-hidden="true" /> {studio.submitting ? 'Corrigindo...' : 'Concluir Revisão e Receber EXP'}
              </button>
            )}
          </>
        )}
      </div>
    </div>
  );
}

export function PaperSynthesis({ studio, paper }: Props) {
  const result = studio.result;
  const questions = Array.isArray(paper.questions) ? paper.questions : [];
  const answers = Array.isArray(paper.answers) ? paper.answers : [];
  const zooms = Array.isArray(paper.zooms) ? paper.zooms.length : 0;
  const marks = Array.isArray(paper.user_annotations) ? paper.user_annotations.length : 0;
  const exp = Number(result?.exp_awarded) || 0;
  return (
    <div className="h-full overflow-auto">
      <div className="mx-auto flex max-w-4xl flex-col gap-4 p-3 md:p-5">
        <header className="n-card flex flex-col gap-1.5 p-4">
          <p className="n-kicker">Síntese da Revisão</p>
          <h3 className="text-lg font-semibold">
            {result ? `Placar: ${result.score?.correct ?? 0} de ${result.score?.total ?? 0} questões` : 'Resumo e Flashcards do Artigo'}
          </h3>
          <p className="text-sm text-[var(--color-neutral-400)]">
            Zooms cognitivos realizados: {zooms} · Suas anotações no PDF: {marks}
          </p>
          {exp > 0 ? <span className="n-chip n-chip-ok self-start">+{exp} EXP · +1 INT</span> : null}
        </header>
        {isAnswered(paper) ? (
          <ol className="flex flex-col gap-3" aria-label="Gabarito">
            {questions.map((q, qi) => {
              const right = isRightAnswer(answers[qi], q.answer_index);
              return (
                <li key={qi} className="n-card flex flex-col gap-2 p-4">
                  <div className="flex flex-wrap items-start gap-2">
                    <p className="min-w-0 flex-1 text-sm font-medium">
                      Questão {qi + 1}: {md(q.prompt)}
                    </p>
                    <span className={`n-chip ${right ? 'n-chip-ok' : 'n-chip-bad'}`}>{right ? 'Acertou' : 'Para revisão FSRS'}</span>
                  </div>
                  {q.explanation ? (
                    <p className="text-sm text-[var(--color-neutral-300)]">
                      <strong>Explicação do Professor: </strong>
                      {md(q.explanation)}
                    </p>
                  ) : null}
                </li>
              );
            })}
          </ol>
        ) : null}
        {paper.linked_track_id ? (
          <div className="n-card flex flex-wrap items-center gap-3 p-4 text-sm">
            <p className="min-w-0 flex-1">Você criou uma Trilha de Estudo a partir dos fundamentos deste artigo.</p>
            <a className="n-btn n-btn-primary" href={pageHref(PAGE.study)}>
              Abrir Trilha em Estudo
            </a>
          </div>
        ) : null}
      </div>
    </div>
  );
}
