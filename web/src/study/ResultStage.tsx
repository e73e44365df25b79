// The result stage: the banner with the level move, rewards and score; what the answer taught about
// the learner's concepts; the next step; and the correction, where a wrong key can be disputed.
import { CheckCircle, Scales, TreeStructure, XCircle, ArrowSquareOut } from '@phosphor-icons/react';
import type { RefObject } from 'react';
import { STAGE_FOCUS } from '../core/useStageFocus';
import { ShownTitle } from '../core/ShownText';
import { VoiceInput } from '../core/VoiceInput';
import { MathText } from './kit/MathText';
import { inlineMarkdown } from './kit/inlineMarkdown';
import { masteryColour, pKnow } from './kit/conceptLayout';
import { weakestConcepts } from './lessonOverlay';
import { levelLine, outcomeStyle, resultChips, shownScore, type ConceptDelta } from './lessonResult';
import { lessonOutcome, type LessonAnswerResult, type LessonQuestion } from './studyRecords';
import type { ConceptMastery } from './kit/kitRecords';

export interface ResultStageProps {
  resultado: LessonAnswerResult;
  levelLabel: (level: number | null | undefined) => string;
  deltas: readonly ConceptDelta[] | null;
  conhecimento: readonly ConceptMastery[];
  temProxima: number;
  onProxima: () => void;
  gerando: boolean;
  onGerar: () => void;
  onVoltar: () => void;
  onArvore: () => void;
  contestando: number | null;
  motivo: string;
  setContestando: (index: number | null) => void;
  setMotivo: (reason: string) => void;
  enviandoContest: boolean;
  onContestar: (index: number) => void;
  conteudoRef: RefObject<HTMLDivElement | null>;
}

const percent = (value: number) => `${Math.round(value * 100)}%`;

/** Rows of "O QUE QUILLMARK APRENDEU SOBRE VOCÊ": the deltas, else the three weakest concepts. */
export function learntRows(deltas: readonly ConceptDelta[] | null, concepts: readonly ConceptMastery[]): ConceptDelta[] {
  if (deltas && deltas.length > 0) return [...deltas];
  return weakestConcepts(concepts, 3).map((concept) => ({ name: concept.name, before: null, after: pKnow(concept) }));
}

function optionText(question: LessonQuestion, index: number | null | undefined): string {
  if (typeof index !== 'number' || index < 0) return '·';
  return question.options?.[index] ?? '·';
}

export function ResultStage(props: ResultStageProps) {
  const { resultado, levelLabel, deltas, conhecimento, temProxima, contestando, motivo, enviandoContest } = props;
  const outcome = lessonOutcome(resultado.outcome);
  const style = outcomeStyle(outcome);
  const Icon = style.Icon;
  const score = shownScore(resultado);
  const chips = resultChips(resultado);
  const rows = learntRows(deltas, conhecimento);
  const after = resultado.level_after ?? resultado.level_before ?? null;
  const lesson = resultado.lesson;
  const questions = lesson?.questions ?? [];
  const given = lesson?.answers ?? [];
  const tone = `var(--${style.colour})`;
  return (
    <div className="mx-auto flex w-full max-w-[900px] flex-col gap-4 px-3 py-5 sm:px-5">
      <section
        className="flex flex-wrap items-center gap-4 rounded-xl p-5"
        style={{ border: `1px solid ${tone}`, background: `color-mix(in srgb, ${tone} 10%, var(--color-surface))` }}
      >
        <div className="flex min-w-0 flex-[1_1_320px] flex-col gap-2">
          <span className="inline-flex items-center gap-1.5 font-mono text-xs tracking-wider" style={{ color: `var(--${style.colour}-text)` }}>
            <Icon size={14} weight="bold" aria-hidden="true" />
            {style.kicker}
          </span>
          <h2 {...STAGE_FOCUS} tabIndex={-1} className="m-0 text-2xl">
            {style.title}
          </h2>
          <p className="m-0 text-sm text-[var(--color-neutral-200)]">{levelLine(resultado, levelLabel)}</p>
          {chips.length > 0 ? (
            <div className="flex flex-wrap gap-1.5">
              {chips.map((chip) => (
                <span key={chip} className="n-chip">
                  {chip}
                </span>
              ))}
            </div>
          ) : null}
        </div>
        <div className="ml-auto text-right">
          <div className="font-mono text-4xl font-semibold" aria-label={`Placar ${score.correct} de ${score.total}`}>
            {score.correct}/{score.total}
          </div>
          <div className="text-xs text-[var(--color-neutral-300)]">{score.percent}% de acerto</div>
        </div>
      </section>

      {rows.length > 0 ? (
        <section className="n-card flex flex-col gap-3 p-4">
          <span className="n-kicker">O QUE QUILLMARK APRENDEU SOBRE VOCÊ</span>
          <ul className="m-0 flex list-none flex-col gap-2 p-0">
            {rows.map((row) => {
              const colour = masteryColour({ p_know: row.after, opportunities: 1 });
              return (
                <li key={row.name} className="flex flex-col gap-1 text-sm">
                  <span className="flex items-center justify-between gap-2">
                    <span className="min-w-0 truncate"><ShownTitle text={row.name} /></span>
                    <span className="font-mono text-xs" style={{ color: colour }}>
                      {row.before !== null ? `${percent(row.before)} → ${percent(row.after)}` : percent(row.after)}
                    </span>
                  </span>
                  <span className="relative h-1.5 overflow-hidden rounded-full bg-[var(--color-neutral-800)]">
                    <span
                      className="absolute inset-y-0 left-0 block"
                      style={{ width: percent(Math.max(row.after, row.before ?? 0)), background: colour, opacity: row.before !== null ? 0.4 : 1 }}
                    />
                    {row.before !== null ? (
                      // the part kept solid, the part gained or lost faint
                      <span className="absolute inset-y-0 left-0 block" style={{ width: percent(Math.min(row.before, row.after)), background: colour }} />
                    ) : null}
                  </span>
                </li>
              );
            })}
          </ul>
          <div>
            <button type="button" className="n-btn n-btn-ghost inline-flex items-center gap-1.5" onClick={props.onArvore}>
              <TreeStructure size={16} aria-hidden="true" />
              {' Ver na árvore de conhecimento'}
            </button>
          </div>
        </section>
      ) : null}

      <section className="n-card flex flex-col gap-3 p-4">
        <span className="n-kicker">PRÓXIMO PASSO</span>
        {temProxima > 0 ? (
          <>
            <p className="m-0 text-sm">Já há {temProxima} lição(ões) desta trilha gerada(s) esperando.</p>
            <div className="flex flex-wrap gap-2">
              <button type="button" className="n-btn n-btn-primary inline-flex items-center gap-1.5" onClick={props.onProxima}>
                <ArrowSquareOut size={16} aria-hidden="true" />
                {' Abrir a próxima lição'}
              </button>
              <button type="button" className="n-btn" onClick={props.onVoltar}>
                Voltar para Hoje
              </button>
            </div>
          </>
        ) : (
          <>
            <p className="m-0 text-sm">
              {outcome === 'LEVEL_UP'
                ? `Amanhã às 7h: nova lição no nível ${after ?? '·'}.`
                : `Amanhã às 7h: nova lição no nível ${after ?? '·'}, com outros exemplos.`}
            </p>
            <div className="flex flex-wrap gap-2">
              <button type="button" className="n-btn n-btn-outline" disabled={props.gerando} onClick={props.onGerar}>
                {props.gerando ? 'Quillmark prepara a lição…' : 'Gerar próxima agora'}
              </button>
              <button type="button" className="n-btn" onClick={props.onVoltar}>
                Voltar para Hoje
              </button>
            </div>
          </>
        )}
      </section>

      <section className="flex flex-col gap-3" aria-label="Correção">
        <span className="n-kicker">CORREÇÃO</span>
        <div ref={props.conteudoRef as RefObject<HTMLDivElement>} className="flex flex-col gap-3">
          {questions.map((question, index) => {
            const choice = given[index];
            const right = typeof choice === 'number' && choice === question.answer_index;
            const disputed = question.disputed === true;
            const mark = disputed ? (
              <Scales size={20} aria-label="Questão anulada" style={{ color: 'var(--warn)' }} />
            ) : right ? (
              <CheckCircle size={20} aria-label="Certa" style={{ color: 'var(--ok)' }} />
            ) : (
              <XCircle size={20} aria-label="Errada" style={{ color: 'var(--bad)' }} />
            );
            const wrong = !right && !disputed;
            return (
              <article
                key={index}
                className="n-card flex flex-col gap-2 p-4"
                style={wrong ? { boxShadow: '0 0 0 1px var(--bad)' } : undefined}
              >
                <div className="flex items-start gap-2">
                  <span className="mt-0.5 shrink-0">{mark}</span>
                  <div className="min-w-0 flex-1 text-sm font-medium">
                    {index + 1}. <MathText inlineRenderer={inlineMarkdown}>{question.prompt ?? ''}</MathText>
                  </div>
                </div>
                <p className="m-0 text-sm text-[var(--color-neutral-200)]">
                  {right ? (
                    <>
                      Você marcou <MathText inlineRenderer={inlineMarkdown}>{optionText(question, choice)}</MathText>.
                    </>
                  ) : (
                    <>
                      Você marcou <MathText inlineRenderer={inlineMarkdown}>{optionText(question, choice)}</MathText> · gabarito:{' '}
                      <MathText inlineRenderer={inlineMarkdown}>{optionText(question, question.answer_index)}</MathText>
                    </>
                  )}
                </p>
                {question.explanation ? (
                  <p className="m-0 text-sm text-[var(--color-neutral-300)]">
                    <MathText inlineRenderer={inlineMarkdown}>{question.explanation}</MathText>
                  </p>
                ) : null}
                {disputed ? (
                  <span className="inline-flex items-center gap-1 text-xs" style={{ color: 'var(--warn-text)' }}>
                    <Scales size={14} aria-hidden="true" />
                    {' questão anulada: fora da conta'}
                  </span>
                ) : null}
                {wrong && contestando !== index ? (
                  <div>
                    <button type="button" className="n-btn n-btn-ghost inline-flex items-center gap-1 text-xs" onClick={() => props.setContestando(index)}>
                      <Scales size={14} aria-hidden="true" />
                      {' o gabarito está errado'}
                    </button>
                  </div>
                ) : null}
                {wrong && contestando === index ? (
                  <div className="flex flex-col gap-2 rounded-md p-3" style={{ border: '1px solid var(--warn)' }}>
                    <div className="flex flex-wrap items-center gap-2">
                      <VoiceInput
                        as="input"
                        autoFocus
                        aria-label="Motivo da contestação"
                        className="n-input min-w-0 flex-[1_1_240px]"
                        placeholder="Por que o gabarito está errado? (opcional)"
                        value={motivo}
                        disabled={enviandoContest}
                        onChange={(event) => props.setMotivo(event.target.value)}
                        onKeyDown={(event) => {
                          if (event.key === 'Enter') {
                            event.preventDefault();
                            if (!enviandoContest) props.onContestar(index);
                          }
                        }}
                      />
                      <button type="button" className="n-btn n-btn-danger" disabled={enviandoContest} onClick={() => props.onContestar(index)}>
                        {enviandoContest ? 'anulando…' : 'Anular questão'}
                      </button>
                      <button
                        type="button"
                        className="n-btn n-btn-ghost"
                        onClick={() => {
                          props.setContestando(null);
                          props.setMotivo('');
                        }}
                      >
                        cancelar
                      </button>
                    </div>
                    <p className="m-0 text-xs text-[var(--color-neutral-400)]">Ela sai do denominador e o nível é recalculado: não vira acerto.</p>
                  </div>
                ) : null}
              </article>
            );
          })}
        </div>
      </section>
    </div>
  );
}
