// The detail column of the selected paper: header, failed-lecture notice, summary, lecture outline
// and prerequisites. The buttons that open the studio show only when the studio is wired in.
import { ArrowClockwise, BookOpen, FilePdf, Graph, Path, Play, Sparkle, Trash, Warning } from '@phosphor-icons/react';
import type { ReactNode } from 'react';
import { ErrorState } from '../core/ErrorState';
import { flattenLectureSteps } from './lectureSteps';
import {
  failedLectureText,
  failedSectionsText,
  PAPER_TEXTS,
  sectionPageLabel,
  sectionStepCount,
  summaryCards,
} from './paperLibrary';
import {
  importanceStyle,
  isAnswered,
  isArxivPaper,
  lectureFailed,
  paperLevelLabel,
  type PaperReview,
  type PrerequisiteConcept,
} from './paperRecords';
import { PaperText, PaperTitle } from './PaperText';

export type StudioTabId = 'aula' | 'fundamentos' | 'verificacao' | 'sintese';

/** What the detail asks of the studio. */
export interface StudioLinks {
  open: (sectionIndex?: number, tab?: StudioTabId, autoplay?: boolean) => void;
  askPrerequisiteZoom: (concept: PrerequisiteConcept) => void;
  createTrack: (concept: PrerequisiteConcept) => void;
  /** The concept names (or zoom ids) tracks are being created for. */
  creatingTrackKeys: ReadonlySet<string>;
}

export interface PaperDetailProps {
  paper: PaperReview | null;
  loading: boolean;
  /** The selected paper's detail could not be loaded: an error with a retry stands in its place. */
  failed?: boolean;
  onRetry?: () => unknown;
  /** True while this paper's lecture is being generated again. */
  regenerating: boolean;
  onRegenerate: (id: string) => unknown;
  onDelete: (id: string) => unknown;
  /** Null until the studio is wired: its buttons stay hidden. */
  studio: StudioLinks | null;
}

const muted = { color: 'var(--color-neutral-400)' };
const hairline = 'color-mix(in srgb, var(--color-text) 10%, transparent)';

export function PaperDetail({ paper, loading, failed = false, onRetry, regenerating, onRegenerate, onDelete, studio }: PaperDetailProps) {
  if (loading) {
    return (
      <div className="n-card flex min-h-[240px] items-center justify-center p-6">
        <p role="status" className="text-sm" style={{ color: 'var(--color-accent-300)' }}>
          Carregando estrutura do artigo...
        </p>
      </div>
    );
  }
  if (!paper && failed) return <ErrorState title={PAPER_TEXTS.detailFailed} onRetry={onRetry} />;
  if (!paper) {
    return (
      <div className="n-card flex min-h-[320px] flex-col items-center justify-center gap-3 p-8 text-center">
        <FilePdf size={64} weight="duotone" aria-hidden style={{ color: 'var(--color-accent-300)' }} />
        <h2 className="text-lg font-semibold" style={{ color: 'var(--color-text)' }}>
          Dê Play e assista ao Professor apresentando seu artigo no PDF
        </h2>
        <p className="max-w-xl text-sm" style={muted}>
          Suba um PDF para abrir a visão original interativa. O Professor narra em voz alta, dá zoom nas equações, grifa os
          pontos-chave e responde seus Zooms Cognitivos na hora.
        </p>
      </div>
    );
  }
  return (
    <div className="flex min-w-0 flex-col gap-4">
      <PaperHeader paper={paper} onDelete={onDelete} studio={studio} />
      {lectureFailed(paper) && <FailedLectureNotice paper={paper} regenerating={regenerating} onRegenerate={onRegenerate} />}
      <SummaryCards paper={paper} />
      <LectureOutline paper={paper} regenerating={regenerating} onRegenerate={onRegenerate} studio={studio} />
      <Prerequisites paper={paper} studio={studio} />
    </div>
  );
}

function PaperHeader({ paper, onDelete, studio }: Pick<PaperDetailProps, 'onDelete' | 'studio'> & { paper: PaperReview }) {
  const failed = lectureFailed(paper);
  const authors = (Array.isArray(paper.authors) ? paper.authors : []).filter(Boolean);
  return (
    <header className="n-card flex flex-col gap-3 p-5">
      <div className="flex flex-wrap items-center gap-2">
        <span className="n-kicker">{isArxivPaper(paper) ? `arXiv · ${paper.arxiv_id ?? ''}` : 'PDF Original'}</span>
        <span className="n-chip n-chip-accent">{paperLevelLabel(paper)}</span>
        {isAnswered(paper) && <span className="n-chip n-chip-ok">Revisado · +{paper.exp_awarded ?? 0} EXP</span>}
      </div>
      <h2 className="text-xl leading-snug font-semibold break-words" style={{ color: 'var(--color-text)' }}>
        <PaperTitle>{paper.title}</PaperTitle>
      </h2>
      {authors.length > 0 && (
        <p className="text-sm" style={muted}>
          {authors.join(', ')}
        </p>
      )}
      <div className="flex flex-wrap items-center gap-2">
        {studio && !failed && (
          <button type="button" className="n-btn n-btn-primary" onClick={() => studio.open(0, 'aula', true)}>
            <Play weight="fill" aria-hidden />
            Dar Play na Aula (Voz + PDF)
          </button>
        )}
        {studio && (
          <button type="button" className="n-btn n-btn-outline" data-testid="open-paper-session-btn" onClick={() => studio.open(0, 'aula')}>
            {failed ? <FilePdf aria-hidden /> : <BookOpen aria-hidden />}
            {failed ? 'Ler o PDF' : 'Estudar com o Professor no PDF'}
          </button>
        )}
        <button
          type="button"
          className="n-btn n-btn-ghost ml-auto"
          title="Remover artigo"
          aria-label="Remover artigo"
          onClick={() => onDelete(String(paper.id))}
        >
          <Trash aria-hidden />
        </button>
      </div>
    </header>
  );
}

interface RegenerateButtonProps {
  paper: PaperReview;
  regenerating: boolean;
  onRegenerate: (id: string) => unknown;
  busyText: string;
  className: string;
}

function RegenerateButton({ paper, regenerating, onRegenerate, busyText, className }: RegenerateButtonProps) {
  return (
    <button type="button" className={className} disabled={regenerating} aria-busy={regenerating} onClick={() => void onRegenerate(String(paper.id))}>
      {regenerating ? busyText : PAPER_TEXTS.regenerate}
    </button>
  );
}

function FailedLectureNotice({ paper, regenerating, onRegenerate }: { paper: PaperReview; regenerating: boolean; onRegenerate: (id: string) => unknown }) {
  return (
    <div
      role="status"
      className="n-card flex flex-col gap-2 p-4"
      style={{ boxShadow: '0 0 0 1px color-mix(in srgb, var(--warn) 55%, transparent)' }}
    >
      <p className="flex items-center gap-2 text-sm font-semibold" style={{ color: 'var(--warn-text)' }}>
        <Warning aria-hidden weight="fill" />A aula deste artigo não foi gerada
      </p>
      <p className="text-sm" style={{ color: 'var(--color-neutral-300)' }}>
        {failedLectureText(paper)}
      </p>
      <div>
        <RegenerateButton
          paper={paper}
          regenerating={regenerating}
          onRegenerate={onRegenerate}
          busyText="Gerando a aula, leva de 1 a 3 minutos..."
          className="n-btn n-btn-outline"
        />
      </div>
    </div>
  );
}

function SummaryCards({ paper }: { paper: PaperReview }) {
  const cards = summaryCards(paper.summary_5c);
  if (!cards) return null;
  return (
    <section aria-label="Resumo do artigo" className="grid grid-cols-1 gap-3 md:grid-cols-3">
      {cards.map((card) => (
        <article key={card.title} className="n-card flex min-w-0 flex-col gap-2 p-4">
          <h3 className="n-kicker">{card.title}</h3>
          {card.items ? (
            <ul className="flex list-disc flex-col gap-1 pl-4 text-sm" style={{ color: 'var(--color-neutral-200)' }}>
              {card.items.map((item, i) => (
                <li key={i} className="break-words">
                  <PaperText>{item}</PaperText>
                </li>
              ))}
            </ul>
          ) : (
            <p className="text-sm break-words" style={{ color: 'var(--color-neutral-200)' }}>
              <PaperText>{card.text}</PaperText>
            </p>
          )}
        </article>
      ))}
    </section>
  );
}

function LectureOutline({ paper, regenerating, onRegenerate, studio }: Pick<PaperDetailProps, 'regenerating' | 'onRegenerate' | 'studio'> & { paper: PaperReview }) {
  const sections = Array.isArray(paper.sections) ? paper.sections : [];
  if (sections.length === 0) return null;
  const steps = flattenLectureSteps(sections).length;
  const failedLine = failedSectionsText(paper);
  return (
    <section aria-label="Roteiro da Aula" className="n-card flex flex-col gap-3 p-5">
      <div className="flex flex-col gap-1">
        <span className="n-kicker">
          Roteiro da Aula ({sections.length} seções · {steps} passos no PDF)
        </span>
        <span className="text-xs" style={muted}>
          Clique numa seção para assistir a partir dela
        </span>
      </div>
      {failedLine && (
        <p className="text-sm" style={{ color: 'var(--warn-text)' }}>
          <PaperText>{failedLine}</PaperText>
          {!isAnswered(paper) && (
            <>
              {' '}
              <RegenerateButton
                paper={paper}
                regenerating={regenerating}
                onRegenerate={onRegenerate}
                busyText="Gerando a aula de novo..."
                className="inline font-medium underline underline-offset-2 disabled:opacity-60"
              />
            </>
          )}
        </p>
      )}
      <ol className="grid grid-cols-1 gap-2 md:grid-cols-2">
        {sections.map((section, i) => (
          <li key={section.id ?? i} className="min-w-0">
            <SectionCard index={i} onOpen={studio ? () => studio.open(i, 'aula') : undefined}>
              <span className="flex items-start justify-between gap-2">
                <span className="min-w-0 text-sm font-medium break-words" style={{ color: 'var(--color-text)' }}>
                  <PaperTitle>{section.title}</PaperTitle>
                </span>
                <span className="n-chip n-chip-accent shrink-0">{sectionPageLabel(section)}</span>
              </span>
              {section.key_takeaway && (
                <span className="line-clamp-2 text-xs break-words" style={{ color: 'var(--color-neutral-300)' }}>
                  <PaperText expandable={false}>{section.key_takeaway}</PaperText>
                </span>
              )}
              <span className="text-[11px]" style={muted}>
                {sectionStepCount(section)} passos narrados no PDF
              </span>
            </SectionCard>
          </li>
        ))}
      </ol>
    </section>
  );
}

function SectionCard({ index, onOpen, children }: { index: number; onOpen?: () => void; children: ReactNode }) {
  const className = 'flex h-full w-full flex-col gap-1.5 rounded-lg border p-3 text-left';
  const style = { borderColor: hairline };
  // Without the studio there is nowhere to go: the section is shown, not offered as a button.
  return onOpen ? (
    <button type="button" className={`${className} transition-colors hover:bg-[color-mix(in_srgb,var(--color-accent)_8%,transparent)]`} style={style} onClick={onOpen} data-section-index={index}>
      {children}
    </button>
  ) : (
    <div className={className} style={style} data-section-index={index}>
      {children}
    </div>
  );
}

function Prerequisites({ paper, studio }: { paper: PaperReview; studio: StudioLinks | null }) {
  const concepts = Array.isArray(paper.prerequisites_dag) ? paper.prerequisites_dag : [];
  if (concepts.length === 0) return null;
  return (
    <section aria-label="Fundamentos e pré-requisitos do artigo" className="n-card flex flex-col gap-3 p-5">
      <div className="flex flex-wrap items-end justify-between gap-2">
        <div className="flex flex-col gap-1">
          <span className="n-kicker">Base de Conhecimento Necessária</span>
          <h3 className="text-base font-semibold" style={{ color: 'var(--color-text)' }}>
            Fundamentos e pré-requisitos do artigo
          </h3>
        </div>
        {studio && (
          <button type="button" className="n-btn n-btn-outline" onClick={() => studio.open(0, 'fundamentos')}>
            <Graph aria-hidden />
            Abrir Grafo de Fundamentos
          </button>
        )}
      </div>
      <ul className="grid grid-cols-1 gap-2 md:grid-cols-2">
        {concepts.map((concept, i) => {
          const importance = importanceStyle(concept.importance);
          const creating = studio !== null && studio.creatingTrackKeys.has(concept.name);
          return (
            <li key={concept.id ?? i} className="flex min-w-0 flex-col gap-2 rounded-lg border p-3" style={{ borderColor: hairline }}>
              <div className="flex items-start justify-between gap-2">
                <div className="min-w-0">
                  <p className="text-sm font-medium break-words" style={{ color: 'var(--color-text)' }}>
                    <PaperTitle>{concept.name}</PaperTitle>
                  </p>
                  <p className="text-[11px]" style={muted}>
                    {concept.domain ? `${concept.domain} · ` : ''}Pág. {concept.page ?? 1}
                  </p>
                </div>
                <span className="n-chip shrink-0" style={importance.style}>
                  {importance.label}
                </span>
              </div>
              {concept.why_needed && (
                <p className="text-xs break-words" style={{ color: 'var(--color-neutral-300)' }}>
                  <PaperText>{concept.why_needed}</PaperText>
                </p>
              )}
              {studio && (
                <div className="mt-auto flex flex-wrap gap-2">
                  <button type="button" className="n-btn n-btn-ghost text-xs" onClick={() => studio.askPrerequisiteZoom(concept)}>
                    <Sparkle aria-hidden />
                    Zoom Cognitivo
                  </button>
                  <button type="button" className="n-btn n-btn-ghost text-xs" disabled={creating} aria-busy={creating} onClick={() => studio.createTrack(concept)}>
                    {creating ? <ArrowClockwise className="animate-spin" aria-hidden /> : <Path aria-hidden />}
                    {creating ? 'Criando trilha...' : 'Criar Trilha de Estudo'}
                  </button>
                </div>
              )}
            </li>
          );
        })}
      </ul>
    </section>
  );
}
