// The full-window studio in which one paper is studied: the header with the lecture controls,
// the four numbered tabs and, on "aula", the paper stage beside the section's written explanation.
import {
  ArrowLeftIcon,
  ArticleIcon,
  FilePdfIcon,
  PauseIcon,
  PlayIcon,
  SkipBackIcon,
  SkipForwardIcon,
  SquareSplitHorizontalIcon,
  type Icon,
} from '@phosphor-icons/react';
import { useId, useRef } from 'react';
import { cutTitle } from '../core/ShownText';
import { Tabs } from '../core/Tabs';
import { useModalLayer } from '../core/useModalLayer';
import { PaperFundamentals } from './PaperFundamentals';
import { PaperSynthesis, PaperVerification } from './PaperQuiz';
import type { PaperReview } from './paperRecords';
import { PaperText, PaperTitle } from './PaperText';
import { PdfStage } from './PdfStage';
import { LECTURE_SPEEDS, STUDIO_LAYOUTS, STUDIO_TABS, type StudioLayout } from './studioOptions';
import { StudioTextPanel } from './StudioTextPanel';
import type { PaperStudioView } from './usePaperStudio';

const STUDIO_TAB_KEYS = STUDIO_TABS.map((t) => t.id);

const LAYOUT_ICONS: Record<StudioLayout, Icon> = {
  split: SquareSplitHorizontalIcon,
  pdf: FilePdfIcon,
  text: ArticleIcon,
};

export interface PaperStudioProps {
  studio: PaperStudioView;
  paper: PaperReview;
  /** A passing message over the studio (a paper that arrived meanwhile), or null. */
  notice?: string | null;
}

export function playButtonLabel(playing: boolean, voiceLoading: boolean): string {
  if (playing && voiceLoading) return 'Carregando voz...';
  return playing ? 'Pausar Aula' : 'Dar Play na Aula';
}

export function PaperStudio({ studio, paper, notice = null }: PaperStudioProps) {
  // Keyboard users land on "Voltar" when the studio opens.
  const layerRef = useRef<HTMLDivElement>(null);
  useModalLayer(layerRef, { onEscape: studio.close });
  const { lecture, player, steps, position, currentSection, tab, layout } = studio;
  const ids = useId();
  const sections = Array.isArray(paper.sections) ? paper.sections : [];
  const hasSections = sections.length > 0;
  const atFirst = position <= 0;
  const atLast = position >= steps.length - 1;

  return (
    <div
      ref={layerRef}
      data-testid="paper-session-overlay"
      role="dialog"
      aria-modal="true"
      aria-label={cutTitle(paper.title).shown || 'Estúdio do artigo'}
      className="fixed inset-0 z-50 flex flex-col bg-[var(--color-bg)] text-[var(--color-text)]"
    >
      <header className="flex flex-wrap items-center gap-3 border-b border-[var(--color-divider)] bg-[color-mix(in_srgb,var(--color-surface)_82%,transparent)] px-3 py-2 backdrop-blur md:px-5">
        <button type="button" className="n-btn n-btn-ghost" onClick={studio.close}>
          <ArrowLeftIcon aria-hidden="true" /> Voltar
        </button>
        <div className="min-w-0 flex-1">
          <h2 className="truncate text-sm font-semibold md:text-base">
            <PaperTitle>{paper.title}</PaperTitle>
          </h2>
          <p className="truncate text-xs text-[var(--color-neutral-400)]">
            {hasSections ? (
              <>
                <PaperText>{currentSection?.title || 'Aula Guiada'}</PaperText>
                {` · Passo ${position + 1}/${Math.max(1, steps.length)}`}
              </>
            ) : (
              'Leitura do PDF, sem aula gerada'
            )}
          </p>
        </div>
        {hasSections ? (
          <div className="flex items-center gap-1.5" role="group" aria-label="Controles da aula">
            <button
              type="button"
              className="n-btn n-btn-ghost"
              title="Passo anterior da aula"
              aria-label="Passo anterior da aula"
              disabled={atFirst}
              onClick={() => player.back()}
            >
              <SkipBackIcon aria-hidden="true" />
            </button>
            <button type="button" data-testid="lecture-play-btn" className="n-btn n-btn-primary" onClick={() => player.togglePlay()}>
              {lecture.playing ? <PauseIcon aria-hidden="true" weight="fill" /> : <PlayIcon aria-hidden="true" weight="fill" />}
              <span>{playButtonLabel(lecture.playing, lecture.voiceLoading)}</span>
            </button>
            <button
              type="button"
              className="n-btn n-btn-ghost"
              title="Próximo passo da aula"
              aria-label="Próximo passo da aula"
              disabled={atLast}
              onClick={() => player.advance()}
            >
              <SkipForwardIcon aria-hidden="true" />
            </button>
            <select
              className="n-input w-auto py-1"
              aria-label="Velocidade da voz do Professor"
              value={String(lecture.speed)}
              onChange={(e) => player.setSpeed(Number(e.target.value))}
            >
              {LECTURE_SPEEDS.map((s) => (
                <option key={s.value} value={String(s.value)}>
                  {s.label}
                </option>
              ))}
            </select>
          </div>
        ) : null}
      </header>

      <nav className="flex flex-wrap items-center gap-x-2 gap-y-1 border-b border-[var(--color-divider)] px-3 py-1.5 md:px-5">
        <Tabs
          label="Etapas do estúdio"
          keys={STUDIO_TAB_KEYS}
          selected={tab}
          onSelect={studio.setTab}
          tabId={(key) => `${ids}-tab-${key}`}
          tabPanelId={() => `${ids}-panel`}
          className="flex gap-1 max-sm:w-full"
          renderTab={(key, chosen) => {
            const t = STUDIO_TABS.find((s) => s.id === key)!;
            return {
              className: `n-btn ${chosen ? 'n-btn-outline border-[var(--color-accent)] text-[var(--color-accent-200)]' : 'n-btn-ghost'} whitespace-nowrap max-sm:min-w-0 max-sm:flex-1 max-sm:px-1.5`,
              children: (
                <>
                  <span className="font-mono text-[10px] text-[var(--color-accent)] max-sm:hidden">{t.number}</span>
                  {t.short === t.label ? (
                    <span>{t.label}</span>
                  ) : (
                    <>
                      <span className="xl:hidden">{t.short}</span>
                      <span className="hidden xl:inline">{t.label}</span>
                    </>
                  )}
                </>
              ),
            };
          }}
        />
        {tab === 'aula' ? (
          <div role="group" aria-label="Layout do estúdio" className="ml-auto flex gap-1">
            {STUDIO_LAYOUTS.map((l) => {
              const LayoutIcon = LAYOUT_ICONS[l.id];
              return (
                <button
                  key={l.id}
                  type="button"
                  className={`n-btn ${layout === l.id ? 'n-btn-outline border-[var(--color-accent)]' : 'n-btn-ghost'}`}
                  aria-label={l.label}
                  title={l.label}
                  aria-pressed={layout === l.id}
                  onClick={() => studio.setLayout(l.id)}
                >
                  <LayoutIcon aria-hidden="true" />
                  <span className="hidden xl:inline">{l.label}</span>
                </button>
              );
            })}
          </div>
        ) : null}
      </nav>

      <div role="tabpanel" id={`${ids}-panel`} aria-labelledby={`${ids}-tab-${tab}`} className="min-h-0 flex-1">
        {tab === 'aula' ? <LessonTab studio={studio} paper={paper} /> : null}
        {tab === 'fundamentos' ? <PaperFundamentals studio={studio} paper={paper} /> : null}
        {tab === 'verificacao' ? <PaperVerification studio={studio} paper={paper} /> : null}
        {tab === 'sintese' ? <PaperSynthesis studio={studio} paper={paper} /> : null}
      </div>
      <div role="status" className="pointer-events-none fixed inset-x-0 bottom-4 flex justify-center px-4">
        {notice ? <p className="n-card max-w-xl px-4 py-2 text-sm shadow-lg">{notice}</p> : null}
      </div>
    </div>
  );
}

function LessonTab({ studio, paper }: PaperStudioProps) {
  const { layout, lecture, player } = studio;
  const stage =
    layout === 'text' ? null : (
      <PdfStage
        paper={paper}
        activeSection={studio.currentSection}
        activeStepIndex={lecture.stepIndex}
        onSelectStepIndex={(index) => player.goTo(lecture.sectionIndex, index, { clearZoomAction: false })}
        activeZoomAction={lecture.activeZoomAction}
        onTriggerCognitiveZoom={(request) => void studio.askZoom(request)}
        onUpdateUserAnnotations={studio.saveMarks}
        lecturePlaying={lecture.playing}
        onToggleLecturePlay={() => player.togglePlay()}
        audioProgress={lecture.progress}
      />
    );
  const text = layout === 'pdf' ? null : <StudioTextPanel studio={studio} paper={paper} />;

  if (layout === 'split') {
    return (
      // Narrow windows scroll the stacked rows as one column (3 : 2), so the page keeps room to read.
      <div className="h-full min-h-0 overflow-auto lg:overflow-hidden">
        <div className="grid min-h-full grid-rows-[minmax(510px,3fr)_minmax(340px,2fr)] lg:h-full lg:grid-cols-12 lg:grid-rows-1">
          <div className="min-h-0 overflow-auto border-b border-[var(--color-divider)] lg:col-span-7 lg:border-r lg:border-b-0">{stage}</div>
          <div className="min-h-0 overflow-auto lg:col-span-5">{text}</div>
        </div>
      </div>
    );
  }
  if (layout === 'pdf') return <div className="h-full min-h-0 overflow-auto">{stage}</div>;
  return (
    <div className="h-full min-h-0 overflow-auto">
      <div className="mx-auto max-w-4xl">{text}</div>
    </div>
  );
}
