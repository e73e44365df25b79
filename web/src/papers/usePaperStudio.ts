// The paper studio's state, held by the paper review page so that closing the studio keeps the
// tab, section, mode, layout, drawer and current zoom: the lecture player, the cognitive zooms,
// the track and review-card requests and the verification quiz. The studio component renders it.
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore, type Dispatch, type SetStateAction } from 'react';
import { api } from '../core/api';
import { createAnnotationSaveQueue } from './annotationSaveQueue';
import { flattenLectureSteps, lecturePosition } from './lectureSteps';
import { LecturePlayer, realLectureClock, type LectureDeps, type LectureSpeech } from './lecturePlayer';
import { failureMessage } from './paperLibrary';
import type { PaperReview, PaperZoom, UserAnnotation } from './paperRecords';
import {
  answersMapOf,
  answersToSend,
  mergeGradedPaper,
  storedResultOf,
  studySeconds,
  type AnswersMap,
  type VerificationResult,
} from './paperVerification';
import type { ExplanationMode, StudioLayout, StudioTab } from './studioOptions';
import { isAnsweredZoom, trackLevelFor, zoomBody, type ZoomRequest } from './zoomRequest';

export const ZOOM_FAILED_TEXT = 'Falha ao executar o Zoom Cognitivo.';
export const REVIEW_CARD_FAILED_TEXT = 'Não foi possível criar o flashcard de revisão.';
export const TRACK_FAILED_TEXT = 'Não foi possível criar a trilha de estudo.';
export const ANSWER_FAILED_TEXT = 'Não foi possível enviar suas respostas.';

export interface TrackRequest {
  concept_name: string;
  why_needed?: string | null;
  domain?: string | null;
  zoom_id?: string | null;
}

export interface PaperStudioOptions {
  paper: PaperReview | null;
  setPaper: Dispatch<SetStateAction<PaperReview | null>>;
  reloadList: (preferredId?: string) => unknown;
  showAlert: (message: string) => unknown;
  /** Test seams: the player's collaborators and the clock of the study seconds. */
  playerDeps?: Partial<LectureDeps>;
  now?: () => number;
}

function webSpeech(): LectureSpeech | null {
  const synth = typeof window !== 'undefined' ? window.speechSynthesis : undefined;
  const Utterance = typeof window !== 'undefined' ? window.SpeechSynthesisUtterance : undefined;
  if (!synth || !Utterance) return null;
  return {
    speak(text, { lang, rate, onDone }) {
      const utterance = new Utterance(text);
      utterance.lang = lang;
      utterance.rate = rate;
      let done = false;
      const finish = () => {
        if (done) return;
        done = true;
        onDone();
      };
      utterance.onend = finish;
      utterance.onerror = finish;
      synth.speak(utterance);
    },
    cancel() {
      synth.cancel();
    },
  };
}

function createPlayer(overrides: Partial<LectureDeps> | undefined): { player: LecturePlayer; audio: HTMLAudioElement | null } {
  const audio = overrides && 'audio' in overrides ? null : typeof Audio !== 'undefined' ? new Audio() : null;
  if (audio) audio.preload = 'auto';
  const player = new LecturePlayer({
    api: {
      getAudio: (paperId, target, signal) =>
        api.getPaperStepAudioBlob(paperId, 'zoomId' in target ? { zoomId: target.zoomId } : target, signal),
    },
    audio,
    speech: webSpeech(),
    clock: realLectureClock,
    urls: { create: (blob) => URL.createObjectURL(blob), revoke: (address) => URL.revokeObjectURL(address) },
    ...overrides,
  });
  return { player, audio };
}

export function usePaperStudio({ paper, setPaper, reloadList, showAlert, playerDeps, now = Date.now }: PaperStudioOptions) {
  const [{ player, audio }] = useState(() => createPlayer(playerDeps));
  const clock = useRef(now);
  clock.current = now;
  const lecture = useSyncExternalStore(player.subscribe, player.getState);

  const [isOpen, setOpen] = useState(false);
  const [tab, setTab] = useState<StudioTab>('aula');
  const [mode, setMode] = useState<ExplanationMode>('professor');
  const [layout, setLayout] = useState<StudioLayout>('split');
  const [startedAt, setStartedAt] = useState<number | null>(null);
  const [drawerOpen, setDrawerOpen] = useState(false);
  const [currentZoom, setCurrentZoom] = useState<PaperZoom | null>(null);
  const [zoomPending, setZoomPending] = useState(false);
  const [question, setQuestion] = useState('');
  const [savingZoomId, setSavingZoomId] = useState<string | null>(null);
  // The keys (zoom id, else concept name) of the tracks being created, each followed apart.
  const [creatingTrackKeys, setCreatingTrackKeys] = useState<ReadonlySet<string>>(() => new Set());
  const [answers, setAnswers] = useState<AnswersMap>({});
  const [result, setResult] = useState<VerificationResult | null>(null);
  const [submitting, setSubmitting] = useState(false);
  const submittingRef = useRef(false);
  const live = useRef(true);
  const clearSelection = useRef<() => void>(() => {});

  // Memoised on the sections: progress ticks and other paper changes never restart the run.
  const sections = paper?.sections;
  const steps = useMemo(() => flattenLectureSteps(Array.isArray(sections) ? sections : []), [sections]);
  const paperId = paper?.id != null ? String(paper.id) : null;
  const hasSections = Array.isArray(sections) && sections.length > 0;
  useEffect(() => player.setLecture(paperId, steps, hasSections), [player, paperId, steps, hasSections]);

  useEffect(() => {
    live.current = true;
    player.revive();
    if (!audio) {
      return () => {
        live.current = false;
        player.dispose();
      };
    }
    const onTime = () => player.onTimeUpdate();
    const onEnd = () => player.onEnded();
    const onError = () => player.onError();
    audio.addEventListener('timeupdate', onTime);
    audio.addEventListener('ended', onEnd);
    audio.addEventListener('error', onError);
    return () => {
      live.current = false;
      audio.removeEventListener('timeupdate', onTime);
      audio.removeEventListener('ended', onEnd);
      audio.removeEventListener('error', onError);
      player.dispose();
    };
  }, [player, audio]);

  const paperRef = useRef(paper);
  paperRef.current = paper;
  const position = lecturePosition(steps, lecture.sectionIndex, lecture.stepIndex);
  const currentSection = hasSections ? (sections![lecture.sectionIndex] ?? sections![0]) : null;
  const currentSectionRef = useRef(currentSection);
  currentSectionRef.current = currentSection;

  const open = useCallback(
    (sectionIndex = 0, nextTab: StudioTab = 'aula', autoplay = false) => {
      player.goTo(sectionIndex, 0, { clearZoomAction: false });
      setTab(nextTab);
      setStartedAt(clock.current());
      setOpen(true);
      if (autoplay) {
        setDrawerOpen(false);
        player.setPlaying(true);
      }
    },
    [player],
  );

  const close = useCallback(() => {
    player.stopAll();
    setOpen(false);
  }, [player]);

  /** The page loaded a paper: the quiz shows what it stores; another paper's zoom goes. */
  const loadedId = useRef<string | null>(null);
  const paperLoaded = useCallback(
    (loaded: PaperReview | null) => {
      setAnswers(answersMapOf(loaded));
      setResult(storedResultOf(loaded));
      const id = loaded?.id != null ? String(loaded.id) : null;
      if (id !== loadedId.current) {
        loadedId.current = id;
        setCurrentZoom(null);
        player.stopAll();
        player.showZoomAction(null);
      }
    },
    [player],
  );

  const askZoom = useCallback(
    async (request: ZoomRequest) => {
      const target = paperRef.current;
      if (!target) return;
      player.setPlaying(false);
      setDrawerOpen(true);
      setZoomPending(true);
      try {
        const zoom = await api.askPaperCognitiveZoom<unknown>(target.id, zoomBody(request, currentSectionRef.current));
        if (!live.current) return;
        // An answer without an id is no zoom: it stays out of the paper's list.
        if (!isAnsweredZoom(zoom)) throw new Error(ZOOM_FAILED_TEXT);
        setPaper((p) =>
          p && p.id === target.id ? { ...p, zooms: [...(Array.isArray(p.zooms) ? p.zooms : []), zoom], zoom_count: (p.zoom_count ?? 0) + 1 } : p,
        );
        setCurrentZoom(zoom);
        if (zoom?.presentation_action) player.showZoomAction(zoom.presentation_action);
        setQuestion('');
        clearSelection.current();
      } catch (error) {
        if (live.current) showAlert(failureMessage(error, ZOOM_FAILED_TEXT));
      } finally {
        if (live.current) setZoomPending(false);
      }
    },
    [player, setPaper, showAlert],
  );

  const updateZoom = useCallback(
    (zoomId: string, patch: Partial<PaperZoom>) => {
      setPaper((p) =>
        p && Array.isArray(p.zooms) ? { ...p, zooms: p.zooms.map((z) => (String(z.id) === zoomId ? { ...z, ...patch } : z)) } : p,
      );
      setCurrentZoom((z) => (z && String(z.id) === zoomId ? { ...z, ...patch } : z));
    },
    [setPaper],
  );

  const makeReviewCard = useCallback(
    async (zoom: PaperZoom) => {
      const zoomId = String(zoom.id);
      setSavingZoomId(zoomId);
      try {
        const answer = await api.paperZoomToReviewItem<{ item_id?: string }>(zoomId);
        if (live.current) updateZoom(zoomId, { review_item_id: answer?.item_id ?? null });
      } catch (error) {
        if (live.current) showAlert(failureMessage(error, REVIEW_CARD_FAILED_TEXT));
      } finally {
        if (live.current) setSavingZoomId(null);
      }
    },
    [updateZoom, showAlert],
  );

  const creatingRef = useRef<ReadonlySet<string>>(new Set());
  const markCreating = useCallback((key: string, on: boolean) => {
    const next = new Set(creatingRef.current);
    if (on) next.add(key);
    else next.delete(key);
    creatingRef.current = next;
    if (live.current) setCreatingTrackKeys(next);
  }, []);
  const createTrack = useCallback(
    async ({ concept_name, why_needed = '', domain = '', zoom_id = null }: TrackRequest) => {
      const target = paperRef.current;
      if (!target || !concept_name) return;
      const key = zoom_id ?? concept_name;
      if (creatingRef.current.has(key)) return;
      markCreating(key, true);
      try {
        const answer = await api.createTrackFromPaperConcept<{ track?: { id?: string } }>(target.id, {
          concept_name,
          why_needed: why_needed ?? '',
          domain: domain ?? '',
          zoom_id,
          level: trackLevelFor(target),
        });
        if (!live.current) return;
        const trackId = answer?.track?.id;
        setPaper((p) => (p && p.id === target.id ? { ...p, linked_track_id: trackId ?? p.linked_track_id } : p));
        if (zoom_id && trackId) updateZoom(String(zoom_id), { spawned_track_id: trackId });
      } catch (error) {
        if (live.current) showAlert(failureMessage(error, TRACK_FAILED_TEXT));
      } finally {
        markCreating(key, false);
      }
    },
    [markCreating, setPaper, updateZoom, showAlert],
  );

  // The quiz locks once a result exists, even when the service's answer carried no paper.
  const resultRef = useRef(result);
  resultRef.current = result;
  const quizLocked = Boolean(paper?.answered_at) || result !== null;
  const chooseAnswer = useCallback((questionIndex: number, optionIndex: number) => {
    if (paperRef.current?.answered_at || resultRef.current) return;
    setAnswers((a) => ({ ...a, [questionIndex]: optionIndex }));
  }, []);

  const answersRef = useRef(answers);
  answersRef.current = answers;
  const startedRef = useRef(startedAt);
  startedRef.current = startedAt;
  const submit = useCallback(async () => {
    const target = paperRef.current;
    // Answered once: a result locks the quiz, and a second click waits for the first.
    if (!target || target.answered_at || resultRef.current || submittingRef.current) return;
    submittingRef.current = true;
    setSubmitting(true);
    const questions = Array.isArray(target.questions) ? target.questions : [];
    try {
      const answer = await api.answerPaperReview<VerificationResult>(
        target.id,
        answersToSend(questions.length, answersRef.current),
        studySeconds(clock.current(), startedRef.current),
      );
      if (!live.current) return;
      resultRef.current = answer ?? { score: { correct: 0, total: 0 }, exp_awarded: 0 };
      setResult(resultRef.current);
      if (answer?.paper) setPaper((p) => (p && p.id === target.id ? mergeGradedPaper(p, answer.paper) : p));
      setTab('sintese');
      void Promise.resolve(reloadList(String(target.id))).catch(() => {});
    } catch (error) {
      if (live.current) showAlert(failureMessage(error, ANSWER_FAILED_TEXT));
    } finally {
      submittingRef.current = false;
      if (live.current) setSubmitting(false);
    }
  }, [reloadList, setPaper, showAlert]);

  // saveUserAnnotations: the list is shown at once and sent in the background, latest list last.
  const [marksQueue] = useState(() =>
    createAnnotationSaveQueue<UserAnnotation>((paperId, list) => api.updatePaperAnnotations(paperId, list)),
  );
  const saveMarks = useCallback(
    (list: UserAnnotation[]) => {
      const target = paperRef.current;
      if (!target) return;
      setPaper((p) => (p && p.id === target.id ? { ...p, user_annotations: list } : p));
      marksQueue.save(String(target.id), list);
    },
    [marksQueue, setPaper],
  );

  const openDrawer = useCallback(() => {
    setDrawerOpen(true);
    setCurrentZoom((z) => {
      if (z) return z;
      const zooms = paperRef.current?.zooms;
      return Array.isArray(zooms) && zooms.length > 0 ? zooms[zooms.length - 1] : null;
    });
  }, []);

  const showZoom = useCallback(
    (zoom: PaperZoom) => {
      setCurrentZoom(zoom);
      if (zoom.presentation_action) player.showZoomAction(zoom.presentation_action);
    },
    [player],
  );

  return {
    player,
    lecture,
    steps,
    position,
    currentSection,
    isOpen,
    open,
    close,
    tab,
    setTab,
    mode,
    setMode,
    layout,
    setLayout,
    startedAt,
    drawerOpen,
    openDrawer,
    closeDrawer: useCallback(() => setDrawerOpen(false), []),
    currentZoom,
    showZoom,
    zoomPending,
    question,
    setQuestion,
    askZoom,
    savingZoomId,
    makeReviewCard,
    creatingTrackKeys,
    createTrack,
    answers,
    chooseAnswer,
    quizLocked,
    result,
    submitting,
    submit,
    paperLoaded,
    saveMarks,
    /** The text panel registers how to clear its selection, so a zoom's answer can. */
    registerSelectionClear: useCallback((clear: () => void) => {
      clearSelection.current = clear;
    }, []),
  };
}

export type PaperStudioController = ReturnType<typeof usePaperStudio>;
