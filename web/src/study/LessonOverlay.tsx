// The full-screen lesson overlay above the study page: the header with the stage navigation, then
// the open stage (reading, answering, result with the correction, knowledge tree).
import { useEffect, useRef, useState, type RefObject } from 'react';
import { KnowledgeGraph, type GraphConcept } from './kit/KnowledgeGraph';
import { LessonHeader } from './LessonHeader';
import {
  allTrackGroups,
  answersTarget,
  hintRequest,
  isAnswered,
  lessonNumber,
  readReadingPrefs,
  trackGroups,
  treeNodeRequest,
  writeReadingPrefs,
  type LessonStage,
  type ReadingPrefs,
  type TutorRequest,
} from './lessonOverlay';
import { ReadStage } from './ReadStage';
import { ResultStage } from './ResultStage';
import { StageResponder } from './StageResponder';
import { sameId, type ConceptMastery, type RecordId, type StudyDoubt, type StudyLesson, type StudyTrack, type TrackSource } from './studyRecords';
import type { LessonFlow } from './useLessonFlow';

export interface LessonOverlayProps {
  /** The overlay's state, held by the page through `useLessonFlow`. */
  flow: LessonFlow;
  /** The selected track. */
  track: StudyTrack;
  /** Every listed track (titles of the tree's groups). */
  tracks: readonly StudyTrack[];
  /** The selected track's history (up to 30 lessons). */
  history: readonly StudyLesson[];
  /** The selected track's doubts; the overlay shows those of the displayed lesson. */
  doubts: readonly StudyDoubt[];
  /** The selected track's concepts. */
  knowledge: readonly ConceptMastery[];
  /** The concepts of all tracks, null until loaded. */
  allKnowledge: readonly ConceptMastery[] | null;
  /** The selected track's sources. */
  sources: { sources?: readonly TrackSource[] | null };
  levelLabel: (level: number | null | undefined) => string;
  /** The track's `pendingLessons`. */
  pendingCount: number;
  /** The generation client's `busy`. */
  generationBusy: boolean;
  onOpenTutor: (request: Partial<TutorRequest>) => void;
  onOpenCanvas: () => void;
  onRequestLesson: (trackId: RecordId) => unknown;
  /** The container the page's selection hook watches: the article, or the correction list. */
  selectionRef: RefObject<HTMLDivElement>;
}

export function LessonOverlay(props: LessonOverlayProps) {
  const { flow, track, history, knowledge, levelLabel } = props;
  const [prefs, setPrefsState] = useState<ReadingPrefs>(readReadingPrefs);
  const scroller = useRef<HTMLDivElement>(null);
  const stage = flow.overlay?.stage ?? null;

  useEffect(() => {
    scroller.current?.scrollTo?.({ top: 0 });
  }, [stage, flow.displayed?.id]);

  if (!flow.overlay) return null;
  const lesson = flow.displayed;
  const number = lessonNumber(lesson, track, history);
  const answered = isAnswered(lesson, flow.result !== null);
  const canAnswer = lesson !== null && !answered;

  const setPrefs = (next: ReadingPrefs) => {
    setPrefsState(next);
    writeReadingPrefs(next);
  };

  const goStage = (next: LessonStage) => flow.setStage(next);

  const goToAnswers = () => {
    const target = answersTarget(lesson, flow.answers, flow.result !== null);
    if (target.stage === 'responder') flow.setQIndex(target.qIndex);
    goStage(target.stage);
  };

  const askNode = (node: GraphConcept) =>
    props.onOpenTutor(treeNodeRequest({ name: node.name, grp: node.grp, trackId: node.trackId }, track, lesson));

  const lessonDoubts = lesson ? props.doubts.filter((doubt) => sameId(doubt.lesson_id, lesson.id)) : [];

  let content = null;
  if (stage === 'ler' && lesson) {
    content = (
      <ReadStage
        lesson={lesson}
        levelLabel={levelLabel}
        knowledge={knowledge}
        duvidasLicao={lessonDoubts}
        fontes={props.sources}
        prefs={prefs}
        setPrefs={setPrefs}
        immersive={flow.immersive}
        onToggleImmersive={() => flow.setImmersive(!flow.immersive)}
        respondida={answered}
        onAnswers={goToAnswers}
        onTree={() => goStage('arvore')}
        onCanvas={props.onOpenCanvas}
        onHelp={() => props.onOpenTutor({ mode: 'help' })}
        onOpenDoubt={(doubt) => props.onOpenTutor({ mode: 'doubt', excerpt: doubt.excerpt ?? '', existing: doubt })}
        articleRef={props.selectionRef}
      />
    );
  } else if (stage === 'responder' && lesson) {
    content = (
      <StageResponder
        lesson={lesson}
        answers={flow.answers}
        onAnswer={flow.choose}
        qIndex={flow.qIndex}
        setQIndex={flow.setQIndex}
        enviando={flow.submitting}
        erro={flow.submitError}
        onSubmit={() => void flow.submit()}
        onDica={() => props.onOpenTutor(hintRequest(track, lesson, flow.qIndex))}
        onRascunho={props.onOpenCanvas}
        onReler={() => goStage('ler')}
      />
    );
  } else if (stage === 'resultado' && flow.result) {
    content = (
      <ResultStage
        resultado={flow.result}
        levelLabel={levelLabel}
        deltas={flow.deltas}
        conhecimento={knowledge}
        temProxima={flow.overlay.revisando ? 0 : props.pendingCount}
        onProxima={() => void flow.openNextLesson()}
        gerando={props.generationBusy}
        onGerar={() => void props.onRequestLesson(track.id)}
        onVoltar={flow.close}
        onArvore={() => goStage('arvore')}
        contestando={flow.contestando}
        motivo={flow.motivo}
        setContestando={flow.setContestando}
        setMotivo={flow.setMotivo}
        enviandoContest={flow.enviandoContest}
        onContestar={(index) => void flow.dispute(index)}
        conteudoRef={props.selectionRef}
      />
    );
  } else if (stage === 'arvore') {
    content = (
      <div className="mx-auto w-full max-w-[1180px] px-3 py-5 sm:px-5">
        <KnowledgeGraph
          gruposTrilha={trackGroups(track, knowledge)}
          gruposGeral={allTrackGroups(props.allKnowledge, props.tracks)}
          tituloTrilha={track.title}
          lessonBusy={props.generationBusy}
          onRequestLesson={(node) => void props.onRequestLesson(node.trackId ?? track.id)}
          onAskNode={askNode}
        />
      </div>
    );
  } else {
    content = (
      <p className="m-0 px-5 py-10 text-center text-sm text-[var(--color-neutral-300)]">Nenhuma lição aberta nesta etapa.</p>
    );
  }

  return (
    <div
      ref={scroller}
      role="dialog"
      aria-modal="true"
      aria-label={`Lição: ${track.title}`}
      className="fixed inset-0 z-40 overflow-y-auto"
      style={{
        background:
          'radial-gradient(ellipse 80% 40% at 50% 0%, color-mix(in srgb, var(--color-accent) 14%, transparent), transparent 70%), var(--color-bg)',
      }}
    >
      {flow.immersive ? null : (
        <LessonHeader
          track={track}
          lesson={lesson}
          lessonNumber={number}
          stage={flow.overlay.stage}
          onStage={goStage}
          onClose={flow.close}
          canAnswer={canAnswer}
          hasResult={flow.result !== null}
        />
      )}
      {content}
    </div>
  );
}

export default LessonOverlay;
