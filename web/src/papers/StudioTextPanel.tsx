// The studio's text panel beside the stage: the section's explanation in three registers, the
// selection bar that asks a zoom on a passage, the glossary, the deepening buttons and the
// navigation between sections; or, with the drawer open, the cognitive zoom.
import { useEffect, useRef } from 'react';
import {
  BookOpenIcon,
  FunctionIcon,
  GraduationCapIcon,
  LightbulbIcon,
  MagnifyingGlassPlusIcon,
  SparkleIcon,
  XIcon,
  type Icon,
} from '@phosphor-icons/react';
import { MathText } from '../study/kit/MathText';
import { useTextSelection } from '../study/kit/useTextSelection';
import type { PaperReview } from './paperRecords';
import { PaperMarkdown, PaperText, PaperTitle } from './PaperText';
import { DEEPENING_KINDS, EXPLANATION_MODES, type ExplanationMode } from './studioOptions';
import type { PaperStudioView } from './usePaperStudio';
import { ZoomDrawer } from './ZoomDrawer';
import { deepeningZoomRequest, selectionZoomRequest } from './zoomRequest';

const MODE_ICONS: Record<ExplanationMode, Icon> = {
  intuition: LightbulbIcon,
  professor: GraduationCapIcon,
  technical: FunctionIcon,
};

export const NO_LECTURE_TEXT =
  'Você pode ler o PDF, anotar e usar o Zoom Cognitivo: selecione um parágrafo ou arraste uma área do PDF e o Professor explica aquele trecho. Para gerar a aula completa, volte ao artigo e use "Gerar a aula de novo".';

interface Props {
  studio: PaperStudioView;
  paper: PaperReview;
}

export function StudioTextPanel({ studio, paper }: Props) {
  const zoomCount = Array.isArray(paper.zooms) ? paper.zooms.length : 0;
  const sections = Array.isArray(paper.sections) ? paper.sections : [];
  return (
    <section aria-label="Explicação do Professor" className="flex flex-col gap-3 p-3 md:p-4">
      <div className="flex flex-wrap items-center gap-1.5" role="group" aria-label="Painel do estúdio">
        <button
          type="button"
          className={`n-btn ${studio.drawerOpen ? 'n-btn-ghost' : 'n-btn-outline border-[var(--color-accent)]'}`}
          aria-pressed={!studio.drawerOpen}
          onClick={studio.closeDrawer}
        >
          <BookOpenIcon aria-hidden="true" /> Explicação da Seção
        </button>
        <button
          type="button"
          className={`n-btn ${studio.drawerOpen ? 'n-btn-outline border-[var(--color-accent)]' : 'n-btn-ghost'}`}
          aria-pressed={studio.drawerOpen}
          onClick={studio.openDrawer}
        >
          <SparkleIcon aria-hidden="true" weight={studio.drawerOpen ? 'fill' : 'regular'} /> Zoom Cognitivo ({zoomCount})
        </button>
        {studio.drawerOpen ? (
          <button type="button" className="n-btn n-btn-ghost ml-auto" aria-label="Fechar Zoom Cognitivo" onClick={studio.closeDrawer}>
            <XIcon aria-hidden="true" /> Voltar à seção
          </button>
        ) : null}
      </div>
      {studio.drawerOpen ? (
        <ZoomDrawer studio={studio} paper={paper} />
      ) : sections.length === 0 ? (
        <div role="status" className="n-card flex flex-col gap-2 border border-[var(--warn)] p-4">
          <h3 className="text-sm font-semibold text-[var(--warn-text)]">A aula deste artigo não foi gerada</h3>
          <p className="text-sm text-[var(--color-neutral-300)]">{NO_LECTURE_TEXT}</p>
        </div>
      ) : (
        <SectionExplanation studio={studio} paper={paper} />
      )}
    </section>
  );
}

function SectionExplanation({ studio, paper }: Props) {
  const sections = paper.sections ?? [];
  const section = studio.currentSection;
  const index = studio.lecture.sectionIndex < sections.length ? studio.lecture.sectionIndex : 0;
  const article = useRef<HTMLElement>(null);
  const { selecao, limpar } = useTextSelection(article);
  const { registerSelectionClear } = studio;
  useEffect(() => registerSelectionClear(limpar), [registerSelectionClear, limpar]);
  const mode = EXPLANATION_MODES.find((m) => m.key === studio.mode) ?? EXPLANATION_MODES[1];
  const symbols = Array.isArray(section?.symbols) ? section.symbols : [];
  const goToSection = (i: number) => studio.player.goTo(i, 0);
  if (!section) return null;

  return (
    <>
      <div className="flex flex-wrap gap-1.5 pb-1" role="group" aria-label="Seções da aula">
        {sections.map((s, i) => (
          <button
            key={s.id ?? i}
            type="button"
            aria-pressed={i === index}
            className={`n-btn max-w-full py-1 text-left ${i === index ? 'n-btn-primary' : 'n-btn-outline'}`}
            onClick={() => goToSection(i)}
          >
            {i + 1}. <PaperTitle>{s.title}</PaperTitle>
          </button>
        ))}
      </div>

      <div className="flex flex-wrap gap-1.5" role="group" aria-label="Modo de explicação">
        {EXPLANATION_MODES.map((m) => {
          const ModeIcon = MODE_ICONS[m.key];
          return (
            <button
              key={m.key}
              type="button"
              title={m.description}
              aria-pressed={studio.mode === m.key}
              className={`n-btn ${studio.mode === m.key ? 'n-btn-outline border-[var(--color-accent)] text-[var(--color-accent-200)]' : 'n-btn-ghost'}`}
              onClick={() => studio.setMode(m.key)}
            >
              <ModeIcon aria-hidden="true" /> {m.label}
            </button>
          );
        })}
      </div>

      <article ref={article} className="n-card flex flex-col gap-3 p-4 leading-[1.68]">
        <h3 className="text-base font-semibold">
          <PaperTitle>{section.title}</PaperTitle>
        </h3>
        {section.key_takeaway ? (
          <div className="border-b border-[var(--color-divider)] pb-3 text-[13px] text-[var(--color-accent-200)]">
            <PaperText>{section.key_takeaway}</PaperText>
          </div>
        ) : null}
        <PaperMarkdown text={mode.text(section)} />
      </article>

      {selecao ? (
        <div className="n-card flex flex-wrap items-center gap-2 border border-[var(--color-accent)] p-2 text-sm" role="group" aria-label="Trecho selecionado">
          <span className="min-w-0 flex-1 truncate">Trecho: “{selecao.texto.slice(0, 60)}”</span>
          <button
            type="button"
            className="n-btn n-btn-primary"
            disabled={studio.zoomPending}
            onMouseDown={(e) => e.preventDefault()}
            onClick={() => void studio.askZoom(selectionZoomRequest(selecao.texto, section))}
          >
            <SparkleIcon aria-hidden="true" /> Dar Zoom Cognitivo neste trecho
          </button>
        </div>
      ) : null}

      {symbols.length > 0 ? (
        <div className="n-card flex flex-col gap-2 p-4">
          <h4 className="n-kicker">Glossário de Símbolos desta Seção</h4>
          <ul className="flex flex-col gap-2 text-sm">
            {symbols.map((sym, i) => (
              <li key={i} className="grid grid-cols-[minmax(3rem,auto)_1fr] gap-3">
                <span className="font-mono text-[var(--color-accent-200)]">
                  <MathText>{sym.symbol}</MathText>
                </span>
                <span>
                  <PaperText>{sym.meaning}</PaperText>
                  {sym.intuition ? (
                    <span className="block text-xs text-[var(--color-neutral-400)]">
                      Intuição: <PaperText>{sym.intuition}</PaperText>
                    </span>
                  ) : null}
                </span>
              </li>
            ))}
          </ul>
        </div>
      ) : null}

      <div className="n-card flex flex-col gap-2 p-4">
        <h4 className="n-kicker flex items-center gap-1.5">
          <MagnifyingGlassPlusIcon aria-hidden="true" /> Aprofundar Fundamentos desta Seção
        </h4>
        <div className="grid grid-cols-1 gap-1.5 sm:grid-cols-2">
          {DEEPENING_KINDS.map((d) => (
            <button
              key={d.kind}
              type="button"
              className="n-btn n-btn-outline justify-start text-left"
              disabled={studio.zoomPending}
              onClick={() => void studio.askZoom(deepeningZoomRequest(d.kind, d.label, section))}
            >
              {d.label}
            </button>
          ))}
        </div>
      </div>

      <div className="flex items-center justify-between gap-2">
        <button type="button" className="n-btn n-btn-ghost" disabled={index === 0} onClick={() => goToSection(index - 1)}>
          Seção anterior
        </button>
        {index < sections.length - 1 ? (
          <button type="button" className="n-btn n-btn-outline" onClick={() => goToSection(index + 1)}>
            Próxima seção
          </button>
        ) : (
          <button type="button" className="n-btn n-btn-primary" onClick={() => studio.setTab('verificacao')}>
            Ir para Verificação
          </button>
        )}
      </div>
    </>
  );
}
