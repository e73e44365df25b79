// The study page: the user's tracks, the selected track's lesson, sources, history and concepts,
// creating and abandoning tracks, the lesson overlay, the tutor and the handwriting canvas, and
// the review tab. The rules are the page's controller (studyPageController.ts) and the track list,
// view and form controllers it owns; this is their markup and the adapters to the window, the live
// refresh and the dialog.
import { lazy, Suspense, useCallback, useEffect, useRef } from 'react';
import { ConfirmDialog } from '../core/ConfirmDialog';
import { ErrorState } from '../core/ErrorState';
import { useAutoRefresh } from '../core/useAutoRefresh';
import { useDialog } from '../core/useDialog';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { onWindowEvent, takeNativeBack } from '../core/windowEvents';
import { Tabs } from '../core/Tabs';
import { GenerationBanner } from './GenerationBanner';
import { TeachingMaterials } from './kit/TeachingMaterials';
import { TutorPanel } from './kit/TutorPanel';
import { SelectionAskButton } from './kit/SelectionAskButton';
import { useTextSelection } from './kit/useTextSelection';
import { LessonHistory } from './LessonHistory';
import { LessonOverlay } from './LessonOverlay';
import { lessonNumber, selectionActive } from './lessonOverlay';
import { NewTrackForm } from './NewTrackForm';
import { AnsweredLessonCard } from './AnsweredLessonCard';
import { NoPendingLesson } from './NoPendingLesson';
import { ReviewSession } from './ReviewSession';
import { SourcesPanel } from './SourcesPanel';
import { generationApi, studyApi } from './studyApi';
import { StudyPageController, type StudyTab } from './studyPageController';
import { levelLabelIn, pendingLessons } from './studyPageState';
import { isActiveTrack, isPendingLesson, type StudyLesson, type StudyTrack } from './studyRecords';
import { sameId } from './kit/kitRecords';
import { signedInGenerationKeys } from './studyStorage';
import { TodayLessonCard } from './TodayLessonCard';
import { TrackButton } from './TrackButton';
import { TrackPanel } from './TrackPanel';
import type { TrackFormClock } from './trackFormController';
import { listedTracks, listError } from './trackListController';
import { otherWaitingTracks, waitingLessonsTotal } from './trackRules';
import { WeakConceptsCard } from './WeakConceptsCard';
import { WindowedList } from '../core/useListWindow';


const trackKey = (track: { id: unknown }) => String(track.id);
const STUDY_TABS: readonly StudyTab[] = ['trilhas', 'revisao'];

const HandwritingCanvas = lazy(() => import('./kit/HandwritingCanvas'));

const browserClock: TrackFormClock = {
  now: () => Date.now(),
  after: (ms, run) => {
    const timer = window.setTimeout(run, ms);
    return () => window.clearTimeout(timer);
  },
};

function Badge({ count }: { count: number }) {
  if (count <= 0) return null;
  return (
    <span className="n-chip n-chip-warn" style={{ padding: '1px 7px', marginLeft: 6 }}>
      {count}
    </span>
  );
}

export default function StudyPage() {
  const { dialog, showAlert, showConfirm, handleConfirm, handleCancel } = useDialog();
  const controller = useOwnedStore(
    () =>
      new StudyPageController({
        api: studyApi,
        generation: { api: generationApi, keys: signedInGenerationKeys },
        clock: browserClock,
        dialog: { alert: showAlert, confirm: showConfirm },
      }),
  );
  const state = useStore(controller);
  const generation = useStore(controller.generation);
  const list = useStore(controller.trackList);
  const { view, allConcepts } = useStore(controller.trackView);
  const form = useStore(controller.trackForm);
  const { trackView, trackForm } = controller;
  const { tab, labels, stats, tutor, canvasOpen } = state;
  const tracks = listedTracks(list);
  const selectedView = view.kind === 'track' ? view : null;
  // The newest lesson read's failure, else the list's.
  const pageError = selectedView?.error ?? listError(list) ?? '';
  const selected = selectedView?.track ?? null;
  const overlay = selectedView?.overlay ?? null;

  useEffect(() => controller.load(), [controller]);
  useAutoRefresh(controller.refresh, ['STUDY']);

  const levelLabel = useCallback((level: number | string | null | undefined) => levelLabelIn(labels, level), [labels]);

  // Text selection inside the lesson article or the correction list asks the tutor.
  const selectionRef = useRef<HTMLDivElement>(null);
  const { selecao, limpar } = useTextSelection(selectionRef, { ativo: selectionActive(overlay, tutor !== null, canvasOpen) });

  // Back and Escape: the tutor first, then the canvas, immersive mode and the overlay.
  useEffect(
    () =>
      onWindowEvent('native:back', (event) => {
        const act = controller.backAction();
        if (act) takeNativeBack(event, act);
      }),
    [controller],
  );
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && !event.defaultPrevented) controller.escape();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [controller]);

  const onTrackClick = useCallback((track: StudyTrack) => void trackView.selectTrack(track), [trackView]);
  const reopenLesson = useCallback((lesson: StudyLesson) => void trackView.reopenLesson(lesson), [trackView]);
  const activeTracks = tracks.filter(isActiveTrack);
  const waitingTotal = waitingLessonsTotal(tracks);
  const dueToday = Number(stats?.due_today) || 0;
  const pending = selectedView?.pending ?? null;
  const history = selectedView?.history ?? [];
  const lessonNum = lessonNumber(pending, selected, history);

  const trackColumn = (
    <div className="flex min-w-0 flex-col gap-2" style={{ flex: '1 1 240px' }}>
      <WindowedList items={activeTracks} keyOf={trackKey} className="flex min-w-0 flex-col gap-2">
        {(track) => (
          <div data-row-key={trackKey(track)} className="min-w-0">
            <TrackButton
              track={track}
              selecionada={selected !== null && sameId(selected.id, track.id)}
              esperando={pendingLessons(track)}
              levelLabel={levelLabel}
              onClick={onTrackClick}
            />
          </div>
        )}
      </WindowedList>
      {form.open ? (
        <NewTrackForm
          fields={form.fields}
          setFields={trackForm.setFields}
          labels={labels}
          pendingSources={form.pendingSources}
          setPendingSources={trackForm.setPendingSources}
          urlDraft={form.urlDraft}
          setUrlDraft={trackForm.setUrlDraft}
          busy={form.creating}
          progress={form.progress}
          onCreate={() => void trackForm.createTrack()}
          onCancel={trackForm.closeForm}
        />
      ) : (
        <button
          type="button"
          className="n-btn w-full"
          style={{ minHeight: 44, border: '1px dashed var(--color-accent-700)', color: 'var(--color-accent-300)' }}
          onClick={trackForm.openForm}
        >
          + Nova trilha
        </button>
      )}
    </div>
  );

  const lessonColumn = selectedView && selected ? (
    <div className="flex min-w-0 flex-col gap-4" style={{ flex: '2.5 1 420px' }}>
      <GenerationBanner
        operation={generation.operation}
        starting={generation.starting}
        connectionError={generation.connectionError}
        onRetry={() => void controller.requestLesson(selected.id)}
      />
      {selectedView.lessonLoading ? (
        <p className="n-sys-pulse m-0 text-sm text-[var(--color-neutral-400)]">Quillmark recupera a lição…</p>
      ) : pending && !isPendingLesson(pending) ? (
        <AnsweredLessonCard lesson={pending} onCorrecao={() => reopenLesson(pending)} onTentar={() => void trackView.rereadLesson()} />
      ) : pending ? (
        <TodayLessonCard
          lesson={pending}
          lessonNum={lessonNum}
          levelLabel={levelLabel}
          fontes={selectedView.sources}
          onComecar={trackView.startLesson}
          onArvore={trackView.openTree}
        />
      ) : (
        <NoPendingLesson
          track={selected}
          outras={otherWaitingTracks(tracks, selected)}
          gerando={generation.busy}
          onGerar={() => void controller.requestLesson(selected.id)}
          onAbrirTrilha={onTrackClick}
          onArvore={trackView.openTree}
          levelLabel={levelLabel}
        />
      )}
      <WeakConceptsCard concepts={selectedView.concepts} onArvore={trackView.openTree} />
      <TrackPanel track={selected} levelLabel={levelLabel} onAbandon={() => void controller.abandon()} onExtend={controller.extended} showAlert={showAlert} />
      <SourcesPanel track={selected} fontes={selectedView.sources} onRefresh={(silent) => trackView.loadSources(selected.id, silent)} onAnotar={controller.openCanvas} />
      <LessonHistory history={history} onReabrir={reopenLesson} />
      <TeachingMaterials key={String(selected.id)} trackId={selected.id} />
    </div>
  ) : (
    <div className="n-card-flat flex items-center justify-center text-sm text-[var(--color-neutral-300)]" style={{ flex: '2.5 1 420px', padding: 32 }}>
      {activeTracks.length === 0 ? 'Crie uma trilha para começar a estudar.' : 'Escolha uma trilha.'}
    </div>
  );

  return (
    <section aria-label="Estudo" className="flex min-w-0 flex-col gap-4">
      <ConfirmDialog dialog={dialog} onConfirm={handleConfirm} onCancel={handleCancel} />
      <Tabs
        label="Estudo"
        keys={STUDY_TABS}
        selected={tab}
        onSelect={controller.showTab}
        className="flex gap-2"
        renderTab={(key, chosen) => ({
          className: `n-btn ${chosen ? 'n-btn-primary' : 'n-btn-ghost'}`,
          children: key === 'trilhas' ? (
            <>
              Trilhas
              <Badge count={waitingTotal} />
            </>
          ) : (
            <>
              Revisão
              <Badge count={dueToday} />
            </>
          ),
        })}
      />

      {tab === 'revisao' ? (
        <ReviewSession
          tracks={tracks}
          onFim={controller.reviewEnded}
        />
      ) : (
        <>
          {pageError ? (
            <p role="alert" className="m-0 rounded-md text-sm" style={{ padding: '10px 14px', color: 'var(--bad-text)', background: 'color-mix(in srgb, var(--bad) 14%, transparent)' }}>
              {pageError}
            </p>
          ) : null}
          {list.kind === 'loading' ? (
            <p className="n-sys-pulse m-0 text-sm text-[var(--color-neutral-400)]">Quillmark consulta as trilhas…</p>
          ) : list.kind === 'failed' ? (
            <ErrorState detail={list.error} onRetry={() => void controller.trackList.load()} />
          ) : (
            <div className="flex flex-wrap items-start gap-4">
              {trackColumn}
              {lessonColumn}
            </div>
          )}
        </>
      )}

      {selectedView && overlay ? (
        <LessonOverlay
          overlay={overlay}
          setOverlay={trackView.setOverlayFromLesson}
          track={selectedView.track}
          tracks={tracks}
          pendingLesson={pending}
          setPendingLesson={trackView.setPendingLesson}
          history={history}
          concepts={selectedView.concepts}
          allConcepts={allConcepts}
          fontes={selectedView.sources}
          doubts={selectedView.doubts}
          levelLabel={levelLabel}
          immersive={selectedView.immersive}
          setImmersive={trackView.setImmersive}
          generationBusy={generation.busy}
          requestLesson={controller.requestLesson}
          openTutor={controller.openTutor}
          openHandwriting={controller.openCanvas}
          tutorOpen={tutor !== null}
          handwritingOpen={canvasOpen}
          selectionRef={selectionRef}
          refreshTracks={controller.refreshTracks}
          reloadHistory={trackView.reloadHistory}
          reloadConcepts={trackView.reloadConcepts}
          reloadStats={controller.loadStats}
          clearAllConcepts={trackView.clearAllConcepts}
          loadNextLesson={trackView.loadNextLesson}
          showAlert={showAlert}
          invalidQuestion={state.invalidQuestion}
        />
      ) : null}

      <SelectionAskButton
        selecao={selecao}
        onClick={() => {
          if (selecao) controller.openTutor({ mode: 'doubt', excerpt: selecao.texto });
          limpar();
        }}
      />
      {tutor ? (
        <TutorPanel
          track={tutor.track}
          lesson={tutor.lesson as (StudyLesson & Record<string, unknown>) | null}
          excerpt={tutor.excerpt}
          mode={tutor.mode}
          existing={tutor.existing}
          contexto={tutor.contexto}
          questionIndex={tutor.questionIndex ?? null}
          onClose={controller.closeTutor}
          onRegistrada={trackView.doubtRegistered}
          onGuardada={trackView.doubtSaved}
          onQuestionReviewed={controller.questionReviewed}
        />
      ) : null}
      {canvasOpen && selected ? (
        <Suspense fallback={null}>
          <HandwritingCanvas titulo={`Anotação: ${selected.title}`} onClose={controller.closeCanvas} onSave={controller.saveNote} />
        </Suspense>
      ) : null}
    </section>
  );
}
