// The reading stage: the tools bar, the narration, the lesson article with its figures, the button
// to the answers, and beside it the concepts at stake, this lesson's doubts and the track's sources.
import { ArrowsIn, ArrowsOut, ChatCircleText, PencilSimple, Sun, TreeStructure } from '@phosphor-icons/react';
import type { RefObject } from 'react';
import { STAGE_FOCUS } from '../core/useStageFocus';
import { ShownTitle } from '../core/ShownText';
import { DoubtList } from './kit/DoubtList';
import { LessonFigure } from './kit/LessonFigure';
import { LessonMarkdown } from './kit/LessonMarkdown';
import { isObserved, masteryColour, pKnow } from './kit/conceptLayout';
import { LessonAudioPlayer } from './LessonAudioPlayer';
import { articleFontSize, dayMonth, stepZoom, weakestConcepts } from './lessonOverlay';
import type { ReadingPrefs } from './studyStorage';
import { ReaderToolButton } from './ReaderToolButton';
import { SourceIcon } from './SourceIcon';
import type { StudyLesson, TrackSource } from './studyRecords';
import type { ConceptMastery, StudyDoubt } from './kit/kitRecords';

export interface ReadStageProps {
  lesson: StudyLesson;
  levelLabel: (level: number | null | undefined) => string;
  knowledge: readonly ConceptMastery[];
  duvidasLicao: readonly StudyDoubt[];
  fontes: { sources?: readonly TrackSource[] | null };
  prefs: ReadingPrefs;
  setPrefs: (prefs: ReadingPrefs) => void;
  immersive: boolean;
  onToggleImmersive: () => void;
  respondida: boolean;
  onAnswers: () => void;
  onTree: () => void;
  onCanvas: () => void;
  onHelp: () => void;
  onOpenDoubt: (doubt: StudyDoubt) => void;
  articleRef: RefObject<HTMLDivElement | null>;
}

const HINT_LINE = 'Travou num trecho? Selecione o texto: o Assistente explica exatamente aquilo.';

export function ReadStage(props: ReadStageProps) {
  const { lesson, levelLabel, knowledge, duvidasLicao, fontes, prefs, setPrefs, immersive, respondida } = props;
  const sources = fontes.sources ?? [];
  const questions = lesson.questions?.length ?? 0;
  const weakest = weakestConcepts(knowledge, 5);
  const date = dayMonth(lesson.lesson_date);
  return (
    <div className="mx-auto flex w-full max-w-[1180px] flex-wrap items-start gap-6 px-3 py-5 sm:px-5">
      <div className="flex min-w-0 max-w-[720px] flex-[1_1_560px] flex-col gap-4">
        <div
          role="toolbar"
          aria-label="Ferramentas de leitura"
          className="lesson-reader-tools sticky z-[5] flex flex-wrap items-center gap-1.5 rounded-lg p-1.5"
          style={{ top: immersive ? 8 : 64, background: 'color-mix(in srgb, var(--color-surface) 92%, transparent)', backdropFilter: 'blur(8px)' }}
        >
          <ReaderToolButton title="Diminuir o texto" onClick={() => setPrefs({ ...prefs, zoom: stepZoom(prefs.zoom, -1) })}>
            A−
          </ReaderToolButton>
          <ReaderToolButton title="Aumentar o texto" onClick={() => setPrefs({ ...prefs, zoom: stepZoom(prefs.zoom, 1) })}>
            A+
          </ReaderToolButton>
          <ReaderToolButton
            title={prefs.serif ? 'Fonte sem serifa' : 'Fonte com serifa (leitura longa)'}
            active={prefs.serif}
            onClick={() => setPrefs({ ...prefs, serif: !prefs.serif })}
          >
            <span style={{ fontFamily: 'Georgia, serif' }}>Aa</span>
          </ReaderToolButton>
          <ReaderToolButton
            title={prefs.sepia ? 'Sem filtro sépia' : 'Sépia: menos luz azul, leitura à noite'}
            active={prefs.sepia}
            activeColour="var(--warn)"
            onClick={() => setPrefs({ ...prefs, sepia: !prefs.sepia })}
          >
            <Sun size={16} aria-hidden="true" />
          </ReaderToolButton>
          <ReaderToolButton
            title={immersive ? 'Sair da tela inteira (Esc)' : 'Tela inteira: leitura imersiva'}
            active={immersive}
            onClick={props.onToggleImmersive}
          >
            {immersive ? <ArrowsIn size={16} aria-hidden="true" /> : <ArrowsOut size={16} aria-hidden="true" />}
          </ReaderToolButton>
          <span aria-hidden="true" className="mx-1 hidden h-5 w-px bg-[var(--color-neutral-700)] sm:block" />
          <ReaderToolButton title="Escrever à mão sobre a lição" wide onClick={props.onCanvas}>
            <PencilSimple size={16} aria-hidden="true" />
            {' Anotar à mão'}
          </ReaderToolButton>
          <button type="button" className="n-btn n-btn-outline ml-auto inline-flex items-center gap-1.5" onClick={props.onHelp}>
            <ChatCircleText size={16} aria-hidden="true" />
            {' Perguntar ao Assistente'}
          </button>
        </div>
        <p className="m-0 text-xs text-[var(--color-neutral-400)]">{HINT_LINE}</p>
        <LessonAudioPlayer key={String(lesson.id)} lesson={lesson} />
        <div ref={props.articleRef as RefObject<HTMLDivElement>}>
          <article
            className="n-card flex flex-col gap-3 p-5 sm:p-7"
            style={{
              fontSize: `${articleFontSize(prefs.zoom)}px`,
              lineHeight: 1.7,
              fontFamily: prefs.serif ? 'Georgia, serif' : 'var(--font-body)',
              filter: prefs.sepia ? 'sepia(0.35) brightness(0.95)' : undefined,
            }}
          >
            <div className="flex flex-wrap items-center gap-2 text-xs" style={{ fontFamily: 'var(--font-body)', lineHeight: 1.4 }}>
              <span className="n-chip n-chip-accent">
                NÍVEL {lesson.level ?? '·'} · {levelLabel(lesson.level).toUpperCase()}
              </span>
              <span className="text-[var(--color-neutral-400)]">
                {date}
                {sources.length > 0 ? ` · gerada das suas ${sources.length} fontes` : ''}
              </span>
            </div>
            <h1 {...STAGE_FOCUS} tabIndex={-1} className="m-0 text-[1.6em] leading-tight">
              <ShownTitle text={lesson.title} />
            </h1>
            <LessonMarkdown text={lesson.content_md ?? ''} />
            {(lesson.figuras ?? []).map((fig, index) => (
              <LessonFigure key={index} fig={fig} />
            ))}
          </article>
        </div>
        <div>
          <button type="button" className="n-btn n-btn-primary" onClick={props.onAnswers}>
            {respondida ? 'Ver a correção' : `Ir para as ${questions} questões`}
          </button>
        </div>
      </div>
      <aside className="flex min-w-0 max-w-[300px] flex-[1_1_260px] flex-col gap-4 self-start lg:sticky" style={{ top: 76 }}>
        <section className="n-card flex flex-col gap-2 p-4">
          <div className="flex items-center justify-between gap-2">
            <span className="n-kicker">CONCEITOS EM JOGO</span>
            <button type="button" className="n-btn n-btn-ghost inline-flex items-center gap-1 text-xs" onClick={props.onTree}>
              <TreeStructure size={14} aria-hidden="true" />
              {' árvore'}
            </button>
          </div>
          {weakest.length === 0 ? <p className="m-0 text-xs text-[var(--color-neutral-400)]">Nenhum conceito medido ainda.</p> : null}
          <ul className="m-0 flex list-none flex-col gap-2 p-0">
            {weakest.map((concept) => {
              const colour = masteryColour(concept);
              const percent = Math.round(pKnow(concept) * 100);
              return (
                <li key={concept.name} className="flex flex-col gap-1 text-sm">
                  <span className="flex items-center justify-between gap-2">
                    <span className="min-w-0 truncate"><ShownTitle text={concept.name} /></span>
                    <span className="font-mono text-xs" style={{ color: colour }}>
                      {isObserved(concept) ? `${percent}%` : '·'}
                    </span>
                  </span>
                  <span className="h-1 overflow-hidden rounded-full bg-[var(--color-neutral-800)]">
                    <span className="block h-full" style={{ width: `${percent}%`, background: colour }} />
                  </span>
                </li>
              );
            })}
          </ul>
        </section>
        {duvidasLicao.length > 0 ? (
          <section className="n-card flex flex-col gap-2 p-4">
            <span className="n-kicker">SUAS DÚVIDAS NESTA LIÇÃO</span>
            <DoubtList duvidas={duvidasLicao} onOpen={props.onOpenDoubt} />
          </section>
        ) : null}
        {sources.length > 0 ? (
          <section className="n-card-flat flex flex-col gap-2 p-4">
            <span className="n-kicker n-kicker-muted">FONTES DA TRILHA</span>
            <ul className="m-0 flex list-none flex-col gap-1.5 p-0 text-sm">
              {sources.map((source) => (
                <li key={String(source.id)} className="flex items-center gap-2">
                  <SourceIcon titulo={source.title} size={14} />
                  <span className="min-w-0 truncate">{source.title ?? ''}</span>
                </li>
              ))}
            </ul>
          </section>
        ) : null}
      </aside>
    </div>
  );
}
