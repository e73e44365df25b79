// The paper studio as the page renders it: the studio's controller and its lecture player, read
// through one store each, with the lecture position worked out from the paper's sections. The
// controller reads and changes the paper through the library it is handed.
import { useEffect, useMemo, useState } from 'react';
import { useLatest } from '../core/useLatest';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { flattenLectureSteps, lecturePosition } from './lectureSteps';
import { LecturePlayer, realLectureClock, type LectureDeps, type LectureSpeech } from './lecturePlayer';
import { PaperStudioController, type StudioLibrary } from './paperStudioController';
import type { PaperReview } from './paperRecords';
import { papersApi } from './papersApi';

export interface PaperStudioOptions {
  library: StudioLibrary;
  /** The paper the library shows, as the page rendered it. */
  paper: PaperReview | null;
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
        papersApi.getPaperStepAudioBlob(paperId, 'zoomId' in target ? { zoomId: target.zoomId } : target, signal),
    },
    audio,
    speech: webSpeech(),
    clock: realLectureClock,
    urls: { create: (blob) => URL.createObjectURL(blob), revoke: (address) => URL.revokeObjectURL(address) },
    ...overrides,
  });
  return { player, audio };
}

export function usePaperStudio({ library, paper, showAlert, playerDeps, now = Date.now }: PaperStudioOptions) {
  const alert = useLatest(showAlert);
  const clock = useLatest(now);
  const [{ player, audio }] = useState(() => createPlayer(playerDeps));
  // The controller owns the player and disposes it with itself.
  const controller = useOwnedStore(
    () => new PaperStudioController({ api: papersApi, player, library, alert: (message) => alert()(message), now: () => clock()() }),
  );
  const state = useStore(controller);
  const lecture = useStore(player);
  useEffect(() => controller.start(), [controller]);

  // Memoised on the sections: progress ticks and other paper changes never restart the run.
  const sections = paper?.sections;
  const steps = useMemo(() => flattenLectureSteps(Array.isArray(sections) ? sections : []), [sections]);
  const paperId = paper?.id != null ? String(paper.id) : null;
  const hasSections = Array.isArray(sections) && sections.length > 0;
  useEffect(() => player.setLecture(paperId, steps, hasSections), [player, paperId, steps, hasSections]);

  useEffect(() => {
    if (!audio) return;
    const onTime = () => player.onTimeUpdate();
    const onEnd = () => player.onEnded();
    const onError = () => player.onError();
    audio.addEventListener('timeupdate', onTime);
    audio.addEventListener('ended', onEnd);
    audio.addEventListener('error', onError);
    return () => {
      audio.removeEventListener('timeupdate', onTime);
      audio.removeEventListener('ended', onEnd);
      audio.removeEventListener('error', onError);
    };
  }, [player, audio]);

  const position = lecturePosition(steps, lecture.sectionIndex, lecture.stepIndex);
  const currentSection = hasSections ? (sections![lecture.sectionIndex] ?? sections![0]) : null;

  return {
    ...state,
    player,
    lecture,
    steps,
    position,
    currentSection,
    open: controller.open,
    close: controller.close,
    setTab: controller.setTab,
    setMode: controller.setMode,
    setLayout: controller.setLayout,
    openDrawer: controller.openDrawer,
    closeDrawer: controller.closeDrawer,
    showZoom: controller.showZoom,
    setQuestion: controller.setQuestion,
    askZoom: controller.askZoom,
    makeReviewCard: controller.makeReviewCard,
    createTrack: controller.createTrack,
    chooseAnswer: controller.chooseAnswer,
    quizLocked: controller.quizLocked(paper),
    submit: controller.submit,
    paperLoaded: controller.paperLoaded,
    saveMarks: controller.saveMarks,
    registerSelectionClear: controller.registerSelectionClear,
  };
}

export type PaperStudioView = ReturnType<typeof usePaperStudio>;
