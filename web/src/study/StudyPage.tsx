// The study page: the user's tracks, the selected track's lesson, sources, history and concepts,
// creating and abandoning tracks, the lesson overlay, the tutor and the handwriting canvas, and
// the review tab. Asynchronous answers are matched to what is shown by three counters (selection,
// concepts, sources) and by a snapshot of the selected track and the overlay.
import { lazy, Suspense, useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../core/api';
import { ConfirmDialog } from '../core/ConfirmDialog';
import { ErrorState } from '../core/ErrorState';
import { useAutoRefresh } from '../core/useAutoRefresh';
import { useDialog } from '../core/useDialog';
import { onWindowEvent, takeNativeBack } from '../core/windowEvents';
import { GenerationBanner } from './GenerationBanner';
import { TeachingMaterials } from './kit/TeachingMaterials';
import { TutorPanel } from './kit/TutorPanel';
import { SelectionAskButton } from './kit/SelectionAskButton';
import { useTextSelection } from './kit/useTextSelection';
import { LessonGenerationClient } from './LessonGenerationClient';
import { LessonHistory } from './LessonHistory';
import { LessonOverlay } from './LessonOverlay';
import { buildTutorRequest, lessonNumber, questionReviewChange, selectionActive, type OverlayState, type TutorRequest } from './lessonOverlay';
import { NewTrackForm } from './NewTrackForm';
import { NoPendingLesson } from './NoPendingLesson';
import { ReviewSession } from './ReviewSession';
import { SourcesPanel } from './SourcesPanel';
import {
  DEFAULT_LEVEL_LABELS,
  DEFAULT_TRACK_FIELDS,
  EMPTY_SOURCES,
  FAILED_SOURCES,
  LOADING_SOURCES,
  levelLabelIn,
  pendingLessons,
  sourcesFromList,
  type LevelLabels,
  type NewTrackFields,
  type PendingSource,
  type SourcesState,
} from './studyPageState';
import {
  isActiveTrack,
  isPendingLesson,
  sameId,
  type ConceptMastery,
  type RecordId,
  type ReviewStats,
  type SourceAddResult,
  type StudyDoubt,
  type StudyKnowledge,
  type StudyLesson,
  type StudyLevels,
  type StudyTrack,
  type TrackSourceList,
} from './studyRecords';
import { TodayLessonCard } from './TodayLessonCard';
import { CREATE_FAILED_PREFIX, createTrackWithSources, firstLessonFailedAlert, sourcesFailedAlert } from './trackCreation';
import { TrackButton } from './TrackButton';
import { TrackPanel } from './TrackPanel';
import { failureMessage, otherWaitingTracks, waitingLessonsTotal } from './trackRules';
import { WeakConceptsCard } from './WeakConceptsCard';

export { StageResponder } from './StageResponder';

const HandwritingCanvas = lazy(() => import('./kit/HandwritingCanvas'));

const HISTORY_LIMIT = 30;
const TRACKS_FAILED_TEXT = 'Falha ao carregar as trilhas.';
const LESSON_FAILED_TEXT = 'Falha ao carregar a lição.';
const NEXT_LESSON_FAILED_TEXT = 'Falha ao carregar a próxima lição.';

type Tab = 'trilhas' | 'revisao';

function isLesson(value: unknown): value is StudyLesson {
  return typeof value === 'object' && value !== null && (value as { id?: unknown }).id !== undefined && (value as { id?: unknown }).id !== null;
}

const listOr = <T,>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);

/** A doubt the tutor registered goes first, in place of one with its id. */
export function withDoubt(doubts: readonly StudyDoubt[], doubt: StudyDoubt | null | undefined): StudyDoubt[] {
  if (!doubt || doubt.id === undefined || doubt.id === null) return [...doubts];
  return [doubt, ...doubts.filter((d) => !sameId(d.id, doubt.id))];
}

/** A doubt saved for review keeps the item id given, else its own, else "1". */
export function withReviewItem(doubts: readonly StudyDoubt[], doubtId: RecordId, itemId: RecordId | null | undefined): StudyDoubt[] {
  return doubts.map((d) => (sameId(d.id, doubtId) ? { ...d, review_item_id: itemId ?? d.review_item_id ?? '1' } : d));
}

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

  const [tracks, setTracks] = useState<StudyTrack[]>([]);
  const [tracksLoading, setTracksLoading] = useState(true);
  const [pageError, setPageError] = useState('');
  const [labels, setLabels] = useState<LevelLabels>(DEFAULT_LEVEL_LABELS);
  const [selected, setSelected] = useState<StudyTrack | null>(null);
  const [pending, setPending] = useState<StudyLesson | null>(null);
  const [lessonLoading, setLessonLoading] = useState(false);
  const [history, setHistory] = useState<StudyLesson[]>([]);
  const [doubts, setDoubts] = useState<StudyDoubt[]>([]);
  const [concepts, setConcepts] = useState<ConceptMastery[]>([]);
  const [sources, setSources] = useState<SourcesState>(EMPTY_SOURCES);
  const [allConcepts, setAllConcepts] = useState<ConceptMastery[] | null>(null);
  const [stats, setStats] = useState<ReviewStats | null>(null);
  const [tab, setTab] = useState<Tab>('trilhas');

  const [formOpen, setFormOpen] = useState(false);
  const [fields, setFields] = useState<NewTrackFields>(DEFAULT_TRACK_FIELDS);
  const [pendingSources, setPendingSources] = useState<PendingSource[]>([]);
  const [urlDraft, setUrlDraft] = useState('');
  const [creating, setCreating] = useState(false);
  const [progress, setProgress] = useState('');

  const [overlay, setOverlayState] = useState<OverlayState | null>(null);
  const [immersive, setImmersive] = useState(false);
  const [invalidQuestion, setInvalidQuestion] = useState<{ lessonId: RecordId; index: number; seq: number } | null>(null);
  const [tutor, setTutor] = useState<TutorRequest | null>(null);
  const [canvasOpen, setCanvasOpen] = useState(false);

  const selectionSeq = useRef(0);
  const knowledgeSeq = useRef(0);
  const sourcesSeq = useRef(0);
  const snapshot = useRef<{ selectedId: string | null; overlay: OverlayState | null }>({ selectedId: null, overlay: null });
  const tracksRef = useRef(tracks);
  tracksRef.current = tracks;
  const mounted = useRef(true);
  const waits = useRef(new Set<() => void>());
  useEffect(() => {
    mounted.current = true;
    const pendingWaits = waits.current;
    return () => {
      mounted.current = false;
      for (const end of pendingWaits) end();
      pendingWaits.clear();
    };
  }, []);

  const levelLabel = useCallback((level: number | string | null | undefined) => levelLabelIn(labels, level), [labels]);

  // Loaders.
  const loadTracks = useCallback(async (): Promise<StudyTrack[]> => {
    setPageError('');
    try {
      const list = listOr<StudyTrack>(await api.listStudyTracks<unknown>());
      if (mounted.current) setTracks(list);
      return list;
    } catch (failure) {
      if (mounted.current) setPageError(failureMessage(failure, TRACKS_FAILED_TEXT));
      return [];
    } finally {
      if (mounted.current) setTracksLoading(false);
    }
  }, []);

  const loadStats = useCallback(async () => {
    try {
      const answer = await api.getStudyReviewStats<ReviewStats>();
      if (mounted.current) setStats(answer ?? null);
    } catch {
      if (mounted.current) setStats(null);
    }
  }, []);

  const loadConcepts = useCallback(async (trackId: RecordId): Promise<ConceptMastery[]> => {
    const seq = ++knowledgeSeq.current;
    setConcepts([]);
    try {
      const answer = await api.getStudyKnowledge<StudyKnowledge>(trackId);
      const list = listOr<ConceptMastery>(answer?.concepts);
      if (seq === knowledgeSeq.current && mounted.current) setConcepts(list);
      return list;
    } catch {
      if (seq === knowledgeSeq.current && mounted.current) setConcepts([]);
      return [];
    }
  }, []);

  const loadSources = useCallback(async (trackId: RecordId, silent = false) => {
    const seq = ++sourcesSeq.current;
    if (!silent) setSources(LOADING_SOURCES);
    try {
      const answer = await api.listTrackSources<TrackSourceList>(trackId);
      if (seq === sourcesSeq.current && mounted.current) setSources(sourcesFromList(answer));
    } catch {
      if (seq === sourcesSeq.current && mounted.current) setSources(FAILED_SOURCES);
    }
  }, []);

  // Closing the overlay also ends immersive mode.
  const setOverlay = useCallback((next: OverlayState | null) => {
    snapshot.current.overlay = next;
    setOverlayState(next);
    if (next === null) setImmersive(false);
  }, []);

  const selectTrack = useCallback(
    async (track: StudyTrack) => {
      const seq = ++selectionSeq.current;
      snapshot.current.selectedId = String(track.id);
      setSelected(track);
      setPending(null);
      setHistory([]);
      setDoubts([]);
      setOverlay(null);
      setLessonLoading(true);
      void loadConcepts(track.id);
      void loadSources(track.id);
      try {
        const [lesson, lessons, trackDoubts] = await Promise.all([
          api.getPendingLesson<unknown>(track.id),
          api.listStudyLessons<unknown>(track.id, HISTORY_LIMIT),
          api.listStudyDoubts<unknown>({ trackId: track.id }).catch(() => []),
        ]);
        if (seq !== selectionSeq.current || !mounted.current) return;
        setPending(isLesson(lesson) ? lesson : null);
        setHistory(listOr<StudyLesson>(lessons));
        setDoubts(listOr<StudyDoubt>(trackDoubts));
      } catch (failure) {
        if (seq === selectionSeq.current && mounted.current) setPageError(failureMessage(failure, LESSON_FAILED_TEXT));
      } finally {
        if (seq === selectionSeq.current && mounted.current) setLessonLoading(false);
      }
    },
    [loadConcepts, loadSources, setOverlay],
  );

  // A generation of `trackId` succeeded: its lesson and history, unless the view moved on.
  const onGenerated = useCallback(
    async (trackId: RecordId) => {
      const seq = selectionSeq.current;
      const [lesson, lessons] = await Promise.all([
        api.getPendingLesson<unknown>(trackId),
        api.listStudyLessons<unknown>(trackId, HISTORY_LIMIT),
        loadTracks(),
      ]);
      const view = snapshot.current;
      if (seq !== selectionSeq.current || view.selectedId !== String(trackId) || view.overlay || !mounted.current) return;
      setPending(isLesson(lesson) ? lesson : null);
      setHistory(listOr<StudyLesson>(lessons));
    },
    [loadTracks],
  );

  const generation = LessonGenerationClient(selected?.id ?? null, onGenerated);
  const startGeneration = generation.start;

  // Closing the overlay reads the pending lesson and the history again: the lesson just answered is
  // no longer pending, and a generation that finished while the overlay was open is applied now.
  const pendingRef = useRef(pending);
  pendingRef.current = pending;
  const closeOverlay = useCallback(async () => {
    setOverlay(null);
    const id = snapshot.current.selectedId;
    if (id === null) return;
    const seq = selectionSeq.current;
    const current = (view: typeof snapshot.current) => seq === selectionSeq.current && view.selectedId === id && !view.overlay && mounted.current;
    // An answered lesson is not offered while its successor is read.
    const answered = pendingRef.current !== null && !isPendingLesson(pendingRef.current);
    if (answered) setLessonLoading(true);
    try {
      const [lesson, lessons] = await Promise.all([
        api.getPendingLesson<unknown>(id),
        api.listStudyLessons<unknown>(id, HISTORY_LIMIT).catch(() => null),
      ]);
      if (!current(snapshot.current)) return;
      setPending(isLesson(lesson) ? lesson : null);
      if (Array.isArray(lessons)) setHistory(lessons as StudyLesson[]);
    } catch (failure) {
      if (current(snapshot.current)) setPageError(failureMessage(failure, LESSON_FAILED_TEXT));
    } finally {
      if (answered && seq === selectionSeq.current && mounted.current) setLessonLoading(false);
    }
  }, [setOverlay]);

  // The overlay's own close (its back button, "Voltar para Hoje") reads again like Escape does.
  const setOverlayFromLesson = useCallback(
    (next: OverlayState | null) => (next === null ? void closeOverlay() : setOverlay(next)),
    [closeOverlay, setOverlay],
  );

  snapshot.current.overlay = overlay;
  snapshot.current.selectedId = selected ? String(selected.id) : null;
  const displayed = overlay?.revisando ?? pending;

  // What the overlay's answer, dispute and next-lesson flows reload through.
  const refreshTracks = useCallback(async () => {
    const id = snapshot.current.selectedId;
    const list = await loadTracks();
    const fresh = list.find((t) => String(t.id) === id);
    if (fresh && snapshot.current.selectedId === id && mounted.current) setSelected(fresh);
  }, [loadTracks]);

  const reloadHistory = useCallback(async (): Promise<StudyLesson[] | null> => {
    const id = snapshot.current.selectedId;
    if (id === null) return null;
    try {
      const answer = await api.listStudyLessons<unknown>(id, HISTORY_LIMIT);
      if (!Array.isArray(answer)) return null;
      if (snapshot.current.selectedId === id && mounted.current) setHistory(answer as StudyLesson[]);
      return answer as StudyLesson[];
    } catch {
      return null;
    }
  }, []);

  const reloadConcepts = useCallback(async () => {
    const id = snapshot.current.selectedId;
    return id === null ? [] : loadConcepts(id);
  }, [loadConcepts]);

  const loadNextLesson = useCallback(async (): Promise<StudyLesson | null> => {
    const id = snapshot.current.selectedId;
    if (id === null) return null;
    const seq = selectionSeq.current;
    setLessonLoading(true);
    try {
      const answer = await api.getPendingLesson<unknown>(id);
      const lesson = isLesson(answer) ? answer : null;
      if (seq === selectionSeq.current && mounted.current) setPending(lesson);
      return lesson;
    } catch (failure) {
      if (seq === selectionSeq.current && mounted.current) setPageError(failureMessage(failure, NEXT_LESSON_FAILED_TEXT));
      return null;
    } finally {
      if (seq === selectionSeq.current && mounted.current) setLessonLoading(false);
    }
  }, []);

  const startLesson = () => setOverlay({ stage: 'ler', revisando: null });
  const openTree = () => setOverlay(overlay ? { ...overlay, stage: 'arvore' } : { stage: 'arvore', revisando: null });

  // "Reabrir": the lesson's result at once, then its fresh record once the history is back.
  const reopenLesson = async (lesson: StudyLesson) => {
    setOverlay({ stage: 'resultado', revisando: lesson });
    const list = await reloadHistory();
    const fresh = list?.find((item) => sameId(item.id, lesson.id));
    const current = snapshot.current.overlay;
    if (fresh && current?.revisando && sameId(current.revisando.id, lesson.id)) setOverlay({ ...current, revisando: fresh });
  };

  // The tutor corrected a question: the fixed lesson takes the place of the one shown.
  const onQuestionReviewed = (review: Parameters<typeof questionReviewChange>[0]) => {
    const change = questionReviewChange(review);
    if (!change) return;
    setPending((current) => (current && sameId(current.id, change.lesson.id) ? change.lesson : current));
    const current = snapshot.current.overlay;
    if (current?.revisando && sameId(current.revisando.id, change.lesson.id)) setOverlay({ ...current, revisando: change.lesson });
    if (change.dropAnswer) setInvalidQuestion((last) => ({ lessonId: change.lesson.id, index: change.index, seq: (last?.seq ?? 0) + 1 }));
  };

  // Mount: the tracks, the review figures and the level labels.
  useEffect(() => {
    void loadTracks();
    void loadStats();
    api.getStudyLevels<StudyLevels>().then(
      (answer) => {
        if (mounted.current && answer?.labels && typeof answer.labels === 'object') setLabels(answer.labels);
      },
      () => undefined,
    );
  }, [loadTracks, loadStats]);

  // Once per page: the first active track with lessons waiting.
  const autoSelected = useRef(false);
  useEffect(() => {
    if (autoSelected.current || selected || tracks.length === 0) return;
    const first = tracks.find((t) => isActiveTrack(t) && pendingLessons(t) > 0);
    if (!first) return;
    autoSelected.current = true;
    void selectTrack(first);
  }, [tracks, selected, selectTrack]);

  useAutoRefresh(async () => {
    generation.refresh();
    const id = snapshot.current.selectedId;
    const seq = selectionSeq.current;
    const [list] = await Promise.all([loadTracks(), loadStats()]);
    if (id === null || seq !== selectionSeq.current || snapshot.current.selectedId !== id || !mounted.current) return;
    const fresh = list.find((t) => String(t.id) === id);
    if (!fresh) return;
    setSelected(fresh);
    if (snapshot.current.overlay) return;
    const [lesson, lessons] = await Promise.all([api.getPendingLesson<unknown>(fresh.id), api.listStudyLessons<unknown>(fresh.id, HISTORY_LIMIT)]);
    if (seq !== selectionSeq.current || snapshot.current.overlay || snapshot.current.selectedId !== id || !mounted.current) return;
    setPending(isLesson(lesson) ? lesson : null);
    setHistory(listOr<StudyLesson>(lessons));
    await Promise.all([loadConcepts(fresh.id), loadSources(fresh.id)]);
  }, ['STUDY']);

  // The tree of every track, loaded when the tree stage is open and not yet loaded.
  const allLoading = useRef(false);
  useEffect(() => {
    if (overlay?.stage !== 'arvore' || allConcepts !== null || allLoading.current) return;
    allLoading.current = true;
    api.getStudyKnowledgeAll<StudyKnowledge>().then(
      (answer) => {
        allLoading.current = false;
        if (mounted.current) setAllConcepts(listOr<ConceptMastery>(answer?.concepts));
      },
      () => {
        allLoading.current = false;
        if (mounted.current) setAllConcepts([]);
      },
    );
  }, [overlay?.stage, allConcepts]);

  const requestLesson = useCallback(
    async (trackId: RecordId): Promise<boolean> => {
      try {
        await startGeneration(trackId);
        if (snapshot.current.selectedId !== String(trackId)) {
          const listed = tracksRef.current.find((t) => sameId(t.id, trackId));
          if (listed) await selectTrack(listed);
        }
        return true;
      } catch (failure) {
        await showAlert(failureMessage(failure));
        return false;
      }
    },
    [startGeneration, selectTrack, showAlert],
  );

  const closeForm = () => {
    setFormOpen(false);
    setPendingSources([]);
    setUrlDraft('');
  };

  // A wait of the creation that ends early when the page goes away.
  const sleep = (ms: number) =>
    new Promise<void>((done) => {
      const end = () => {
        window.clearTimeout(timer);
        waits.current.delete(end);
        done();
      };
      const timer = window.setTimeout(end, ms);
      waits.current.add(end);
    });

  const createTrack = async () => {
    if (!fields.title.trim() || creating) return;
    setCreating(true);
    const outcome = await createTrackWithSources(fields, pendingSources, {
      createTrack: (body) => api.createStudyTrack<StudyTrack>(body),
      addFile: (trackId, file) => api.addTrackSourceFile<SourceAddResult>(trackId, file),
      addUrl: (trackId, url) => api.addTrackSourceUrl<SourceAddResult>(trackId, url),
      listSources: (trackId) => api.listTrackSources<TrackSourceList>(trackId),
      startLesson: (trackId) => generation.start(trackId),
      sleep,
      now: () => Date.now(),
      progress: (text) => {
        if (mounted.current) setProgress(text);
      },
      cancelled: () => !mounted.current,
    });
    if (outcome.kind === 'cancelled' || !mounted.current) return;
    setProgress('');
    setCreating(false);
    if (outcome.kind === 'failed') {
      await showAlert(`${CREATE_FAILED_PREFIX}${outcome.message}`);
      return;
    }
    closeForm();
    setFields(DEFAULT_TRACK_FIELDS);
    const list = await loadTracks();
    if (!mounted.current) return;
    await selectTrack(list.find((t) => sameId(t.id, outcome.track.id)) ?? outcome.track);
    if (outcome.sourceFailures.length > 0) await showAlert(sourcesFailedAlert(outcome.sourceFailures, outcome.sourceCount));
    if (outcome.firstLessonFailure !== null) await showAlert(firstLessonFailedAlert(outcome.firstLessonFailure));
  };

  const abandon = async () => {
    const track = selected;
    if (!track) return;
    const confirmed = await showConfirm(`Abandonar "${track.title}"? A trilha sai da rotação diária, mas o histórico é preservado.`, {
      destructive: true,
      confirmLabel: 'Abandonar',
    });
    if (!confirmed) return;
    try {
      await api.deleteStudyTrack(track.id);
    } catch (failure) {
      await showAlert(`Falha ao abandonar: ${failureMessage(failure)}`);
      return;
    }
    if (!mounted.current) return;
    selectionSeq.current += 1;
    snapshot.current.selectedId = null;
    setSelected(null);
    setPending(null);
    setOverlay(null);
    void loadTracks();
  };

  const onExtend = (track: StudyTrack) => {
    setSelected((current) => (current && sameId(current.id, track.id) ? track : current));
    void loadTracks();
  };

  const openTutor = useCallback(
    (partial: Partial<TutorRequest>) => {
      if (!selected) return;
      setTutor(buildTutorRequest(partial, { track: selected, lesson: displayed, lessonNumber: lessonNumber(displayed, selected, history) }));
    },
    [selected, displayed, history],
  );

  const openCanvas = () => setCanvasOpen(true);

  const saveNote = async (file: File) => {
    const track = selected;
    if (!track) return;
    try {
      await api.addTrackSourceFile<SourceAddResult>(track.id, file);
    } catch (failure) {
      await showAlert(`Falha ao salvar a anotação: ${failureMessage(failure)}`);
      return;
    }
    if (!mounted.current) return;
    setCanvasOpen(false);
    void loadSources(track.id);
  };

  // Text selection inside the lesson article or the correction list asks the tutor.
  const selectionRef = useRef<HTMLDivElement>(null);
  const { selecao, limpar } = useTextSelection(selectionRef, { ativo: selectionActive(overlay, tutor !== null, canvasOpen) });

  // Back and Escape: the tutor first, then the canvas, immersive mode and the overlay.
  const keys = useRef({ tutorOpen: false, canvasOpen: false, immersive: false });
  keys.current = { tutorOpen: tutor !== null, canvasOpen, immersive };
  useEffect(
    () =>
      onWindowEvent('native:back', (event) => {
        if (keys.current.tutorOpen) takeNativeBack(event, () => setTutor(null));
        else if (snapshot.current.overlay) takeNativeBack(event, () => void closeOverlay());
      }),
    [closeOverlay],
  );
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || event.defaultPrevented) return;
      const { tutorOpen, canvasOpen: canvas, immersive: immersed } = keys.current;
      if (!snapshot.current.overlay || tutorOpen) return;
      if (canvas) setCanvasOpen(false);
      else if (immersed) setImmersive(false);
      else void closeOverlay();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [closeOverlay]);

  const onTrackClick = useCallback((track: StudyTrack) => void selectTrack(track), [selectTrack]);
  const activeTracks = tracks.filter(isActiveTrack);
  const waitingTotal = waitingLessonsTotal(tracks);
  const dueToday = Number(stats?.due_today) || 0;
  const lessonNum = lessonNumber(pending, selected, history);

  const trackColumn = (
    <div className="flex min-w-0 flex-col gap-2" style={{ flex: '1 1 240px' }}>
      {activeTracks.map((track) => (
        <TrackButton
          key={String(track.id)}
          track={track}
          selecionada={selected !== null && sameId(selected.id, track.id)}
          esperando={pendingLessons(track)}
          levelLabel={levelLabel}
          onClick={onTrackClick}
        />
      ))}
      {formOpen ? (
        <NewTrackForm
          fields={fields}
          setFields={setFields}
          labels={labels}
          pendingSources={pendingSources}
          setPendingSources={setPendingSources}
          urlDraft={urlDraft}
          setUrlDraft={setUrlDraft}
          busy={creating}
          progress={progress}
          onCreate={() => void createTrack()}
          onCancel={closeForm}
        />
      ) : (
        <button
          type="button"
          className="n-btn w-full"
          style={{ minHeight: 44, border: '1px dashed var(--color-accent-700)', color: 'var(--color-accent-300)' }}
          onClick={() => setFormOpen(true)}
        >
          + Nova trilha
        </button>
      )}
    </div>
  );

  const lessonColumn = selected ? (
    <div className="flex min-w-0 flex-col gap-4" style={{ flex: '2.5 1 420px' }}>
      <GenerationBanner
        operation={generation.operation}
        starting={generation.starting}
        connectionError={generation.connectionError}
        onRetry={() => void requestLesson(selected.id)}
      />
      {lessonLoading ? (
        <p className="n-sys-pulse m-0 text-sm text-[var(--color-neutral-400)]">Quillmark recupera a lição…</p>
      ) : pending ? (
        <TodayLessonCard
          lesson={pending}
          lessonNum={lessonNum}
          levelLabel={levelLabel}
          fontes={sources}
          onComecar={startLesson}
          onArvore={openTree}
        />
      ) : (
        <NoPendingLesson
          track={selected}
          outras={otherWaitingTracks(tracks, selected)}
          gerando={generation.busy}
          onGerar={() => void requestLesson(selected.id)}
          onAbrirTrilha={(track) => void selectTrack(track)}
          onArvore={openTree}
          levelLabel={levelLabel}
        />
      )}
      <WeakConceptsCard concepts={concepts} onArvore={openTree} />
      <TrackPanel track={selected} levelLabel={levelLabel} onAbandon={() => void abandon()} onExtend={onExtend} showAlert={showAlert} />
      <SourcesPanel track={selected} fontes={sources} onRefresh={(silent) => loadSources(selected.id, silent)} onAnotar={openCanvas} />
      <LessonHistory history={history} onReabrir={(lesson) => void reopenLesson(lesson)} />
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
      <div role="tablist" aria-label="Estudo" className="flex gap-2">
        <button
          type="button"
          role="tab"
          aria-selected={tab === 'trilhas'}
          className={`n-btn ${tab === 'trilhas' ? 'n-btn-primary' : 'n-btn-ghost'}`}
          onClick={() => setTab('trilhas')}
        >
          Trilhas
          <Badge count={waitingTotal} />
        </button>
        <button
          type="button"
          role="tab"
          aria-selected={tab === 'revisao'}
          className={`n-btn ${tab === 'revisao' ? 'n-btn-primary' : 'n-btn-ghost'}`}
          onClick={() => {
            setTab('revisao');
            void loadStats();
          }}
        >
          Revisão
          <Badge count={dueToday} />
        </button>
      </div>

      {tab === 'revisao' ? (
        <ReviewSession
          tracks={tracks}
          onFim={() => {
            setTab('trilhas');
            void loadStats();
          }}
        />
      ) : (
        <>
          {pageError ? (
            <p role="alert" className="m-0 rounded-md text-sm" style={{ padding: '10px 14px', color: 'var(--bad-text)', background: 'color-mix(in srgb, var(--bad) 14%, transparent)' }}>
              {pageError}
            </p>
          ) : null}
          {tracksLoading ? (
            <p className="n-sys-pulse m-0 text-sm text-[var(--color-neutral-400)]">Quillmark consulta as trilhas…</p>
          ) : pageError && tracks.length === 0 ? (
            <ErrorState detail={pageError} onRetry={() => void loadTracks()} />
          ) : (
            <div className="flex flex-wrap items-start gap-4">
              {trackColumn}
              {lessonColumn}
            </div>
          )}
        </>
      )}

      {overlay && selected ? (
        <LessonOverlay
          overlay={overlay}
          setOverlay={setOverlayFromLesson}
          track={selected}
          tracks={tracks}
          pendingLesson={pending}
          setPendingLesson={setPending}
          history={history}
          concepts={concepts}
          allConcepts={allConcepts}
          fontes={sources}
          doubts={doubts}
          levelLabel={levelLabel}
          immersive={immersive}
          setImmersive={setImmersive}
          generationBusy={generation.busy}
          requestLesson={requestLesson}
          openTutor={openTutor}
          openHandwriting={openCanvas}
          tutorOpen={tutor !== null}
          handwritingOpen={canvasOpen}
          selectionRef={selectionRef}
          refreshTracks={refreshTracks}
          reloadHistory={reloadHistory}
          reloadConcepts={reloadConcepts}
          reloadStats={loadStats}
          clearAllConcepts={() => setAllConcepts(null)}
          loadNextLesson={loadNextLesson}
          showAlert={showAlert}
          invalidQuestion={invalidQuestion}
        />
      ) : null}

      <SelectionAskButton
        selecao={selecao}
        onClick={() => {
          if (selecao) openTutor({ mode: 'doubt', excerpt: selecao.texto });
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
          onClose={() => setTutor(null)}
          onRegistrada={(doubt) => setDoubts((current) => withDoubt(current, doubt))}
          onGuardada={(doubtId, itemId) => setDoubts((current) => withReviewItem(current, doubtId, itemId))}
          onQuestionReviewed={onQuestionReviewed}
        />
      ) : null}
      {canvasOpen && selected ? (
        <Suspense fallback={null}>
          <HandwritingCanvas titulo={`Anotação: ${selected.title}`} onClose={() => setCanvasOpen(false)} onSave={saveNote} />
        </Suspense>
      ) : null}
    </section>
  );
}
