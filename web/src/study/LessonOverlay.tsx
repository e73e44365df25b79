// The full-screen lesson overlay above the study page: the header with the stage navigation, then
// the open stage (reading, answering, result with the correction, knowledge tree).
import { useEffect, useRef, useState, type RefObject } from 'react';
import { cutTitle } from '../core/ShownText';
import { useModalLayer } from '../core/useModalLayer';
import { useStageFocus } from '../core/useStageFocus';
import { KnowledgeGraph, type GraphConcept } from './kit/KnowledgeGraph';
import { LessonHeader } from './LessonHeader';
import {
  allTrackGroups,
  answersTarget,
  hintRequest,
  isAnswered,
  lessonNumber,
  trackGroups,
  treeNodeRequest,
  type LessonStage,
  type TutorRequest,
} from './lessonOverlay';
import { ReadStage } from './ReadStage';
import { readReadingPrefs, writeReadingPrefs, type ReadingPrefs } from './studyStorage';
import { ResultStage } from './ResultStage';
import { StageResponder } from './StageResponder';
import type { StudyLesson, StudyTrack, TrackSource } from './studyRecords';
import { sameId, type ConceptMastery, type RecordId, type StudyDoubt } from './kit/kitRecords';
import type { LessonFlowLink } from './lessonFlowController';
import { useLessonFlow } from './useLessonFlow';
import { pendingLessons } from './studyPageState';

export interface LessonOverlayProps extends LessonFlowLink {
  /** Every listed track (titles of the tree's groups). */
  tracks: readonly StudyTrack[];
  /** The selected track's history (up to 30 lessons). */
  history: readonly StudyLesson[];
  /** The concepts of all tracks, null until loaded (the page loads them at "arvore"). */
  allConcepts: readonly ConceptMastery[] | null;
  /** The selected track's sources. */
  fontes: { sources?: readonly TrackSource[] | null };
  /** The selected track's doubts; the overlay shows those of the displayed lesson. */
  doubts: readonly StudyDoubt[];
  immersive: boolean;
  setImmersive: (on: boolean) => void;
  /** The generation client's `busy`. */
  generationBusy: boolean;
  requestLesson: (trackId: RecordId) => Promise<boolean>;
  openTutor: (request: Partial<TutorRequest>) => void;
  openHandwriting: () => void;
  /** The container the page's selection hook watches: the article ("ler"), the correction ("resultado"). */
  selectionRef: RefObject<HTMLDivElement | null>;
}

export function LessonOverlay(props: LessonOverlayProps) {
  const flow = useLessonFlow(props);
  const { overlay, track, history, concepts: knowledge, levelLabel } = props;
  const [prefs, setPrefsState] = useState<ReadingPrefs>(readReadingPrefs);
  const scroller = useRef<HTMLDivElement>(null);
  const stage = overlay.stage;
  // Escape belongs to the page: it leaves immersive mode before closing.
  useModalLayer(scroller);

  useEffect(() => {
    scroller.current?.scrollTo?.({ top: 0 });
  }, [stage, flow.displayed?.id]);
  // Each step (to the questions, to the result, to the next lesson) takes the focus to its stage.
  const stageRoot = useStageFocus(`${stage}:${String(flow.displayed?.id ?? '')}`);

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
    props.openTutor(treeNodeRequest({ name: node.name, grp: node.grp, trackId: node.trackId }, track, lesson));

  const lessonDoubts = lesson ? props.doubts.filter((doubt) => sameId(doubt.lesson_id, lesson.id)) : [];

  let content = null;
  if (stage === 'ler' && lesson) {
    content = (
      <ReadStage
        lesson={lesson}
        levelLabel={levelLabel}
        knowledge={knowledge}
        duvidasLicao={lessonDoubts}
        fontes={props.fontes}
        prefs={prefs}
        setPrefs={setPrefs}
        immersive={props.immersive}
        onToggleImmersive={() => props.setImmersive(!props.immersive)}
        respondida={answered}
        onAnswers={goToAnswers}
        onTree={() => goStage('arvore')}
        onCanvas={props.openHandwriting}
        onHelp={() => props.openTutor({ mode: 'help' })}
        onOpenDoubt={(doubt) => props.openTutor({ mode: 'doubt', excerpt: doubt.excerpt ?? '', existing: doubt })}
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
        onDica={() => props.openTutor(hintRequest(track, lesson, flow.qIndex))}
        onRascunho={props.openHandwriting}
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
        temProxima={overlay.revisando ? 0 : pendingLessons(track)}
        onProxima={() => void flow.openNextLesson()}
        gerando={props.generationBusy}
        onGerar={() => void props.requestLesson(track.id)}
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
          gruposGeral={allTrackGroups(props.allConcepts, props.tracks)}
          tituloTrilha={track.title}
          lessonBusy={props.generationBusy}
          onRequestLesson={(node) => void props.requestLesson(node.trackId ?? track.id)}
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
      aria-label={`Lição: ${cutTitle(track.title).shown}`}
      className="fixed inset-0 z-50 overflow-y-auto"
      style={{
        background:
          'radial-gradient(ellipse 80% 40% at 50% 0%, color-mix(in srgb, var(--color-accent) 14%, transparent), transparent 70%), var(--color-bg)',
      }}
    >
      {props.immersive ? null : (
        <LessonHeader
          track={track}
          lesson={lesson}
          lessonNumber={number}
          stage={overlay.stage}
          onStage={goStage}
          onClose={flow.close}
          canAnswer={canAnswer}
          hasResult={flow.result !== null}
        />
      )}
      <div ref={stageRoot}>{content}</div>
    </div>
  );
}

export default LessonOverlay;
