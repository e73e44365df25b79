// The lecture's narrator: it walks the flattened lecture step by step, playing the audio the
// service synthesises for each step, falling back to the webview's speech in "pt-BR" and then to
// a timer, and narrates a zoom's explanation on request. One playing run is alive at a time: a
// change of position, speed, playing flag or narrated zoom marks the previous run dead (its audio
// request aborted, its timer cleared) before the next starts, and a dead run neither advances nor
// caches. Every step's and zoom's audio is fetched at most once and kept as an object address
// until `dispose`. The React hook only renders this state and forwards the audio element's events.
import type { AudioElement } from '../core/audioElement';
import { Store } from '../core/Store';
import {
  isAudioData,
  lectureTimerMs,
  LECTURE_TICK_MS,
  plainSpeechText,
  stepAudioKey,
  zoomAudioKey,
} from './lectureSpeech';
import { lecturePosition, type LectureStep } from './lectureSteps';
import type { PresentationAction } from './paperRecords';

export type AudioTarget = { sectionIndex: number; stepIndex: number } | { zoomId: string };

export interface LectureAudioApi {
  getAudio(paperId: string, target: AudioTarget, signal?: AbortSignal): Promise<unknown>;
}


/** The webview's speech synthesis, reduced to what the player does with it. */
export interface LectureSpeech {
  /** Speaks `text`; `onDone` runs once when it ends or fails. Throws when it cannot start. */
  speak(text: string, options: { lang: string; rate: number; onDone: () => void }): void;
  cancel(): void;
}

export interface LectureClock {
  now(): number;
  setInterval(fn: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

export interface ObjectAddresses {
  create(blob: Blob): string;
  revoke(address: string): void;
}

export interface LectureState {
  playing: boolean;
  speed: number;
  sectionIndex: number;
  stepIndex: number;
  voiceLoading: boolean;
  /** 0 to 1 through the current step (or zoom narration). */
  progress: number;
  narratedZoomId: string | null;
  /** Where the stage was sent by the current zoom; cleared by moving through the lecture. */
  activeZoomAction: PresentationAction | null;
}

export interface LectureDeps {
  api: LectureAudioApi;
  audio: AudioElement | null;
  speech: LectureSpeech | null;
  clock: LectureClock;
  urls: ObjectAddresses;
}

interface Run {
  alive: boolean;
  abort: AbortController;
  timer: unknown;
}

const INITIAL: LectureState = {
  playing: false,
  speed: 1,
  sectionIndex: 0,
  stepIndex: 0,
  voiceLoading: false,
  progress: 0,
  narratedZoomId: null,
  activeZoomAction: null,
};

export const realLectureClock: LectureClock = {
  now: () => Date.now(),
  setInterval: (fn, ms) => globalThis.setInterval(fn, ms),
  clearInterval: (handle) => globalThis.clearInterval(handle as ReturnType<typeof setInterval>),
};

export class LecturePlayer extends Store<LectureState> {
  private paperId: string | null = null;
  private steps: readonly LectureStep[] = [];
  private hasSections = false;
  private run: Run | null = null;
  /** Answered keys: an object address, or null when the service had no audio for the key. */
  private readonly known = new Map<string, string | null>();
  private readonly inflight = new Map<string, { promise: Promise<string | null>; owner: Run | null }>();
  /** Who set the audio element's source: a run, a zoom narration's token, or none (silenced). */
  private audioOwner: object | null = null;

  constructor(private readonly deps: LectureDeps) {
    super(INITIAL);
  }

  /** The lecture to narrate: its paper and flattened steps (keep the list stable between renders). */
  setLecture(paperId: string | null, steps: readonly LectureStep[], hasSections: boolean): void {
    if (paperId === this.paperId && steps === this.steps && hasSections === this.hasSections) return;
    this.paperId = paperId;
    this.steps = steps;
    this.hasSections = hasSections;
    this.restart();
  }

  get position(): number {
    return lecturePosition(this.steps, this.getState().sectionIndex, this.getState().stepIndex);
  }

  get stepCount(): number {
    return this.steps.length;
  }

  /** Goes to a section's step; unless told otherwise the stage leaves the current zoom's mark. */
  goTo(sectionIndex: number, stepIndex = 0, { clearZoomAction = true } = {}): void {
    this.patch({ sectionIndex, stepIndex, ...(clearZoomAction ? { activeZoomAction: null } : {}) });
  }

  setPlaying(playing: boolean): void {
    this.patch({ playing });
  }

  /** The lecture's play button: the narrated zoom gives way and the playing flag flips. */
  togglePlay(): void {
    this.patch({ narratedZoomId: null, playing: !this.getState().playing });
  }

  setSpeed(speed: number): void {
    this.patch({ speed });
  }

  showZoomAction(action: PresentationAction | null): void {
    this.patch({ activeZoomAction: action });
  }

  advance(): void {
    const next = this.steps[this.position + 1];
    if (next) this.patch({ sectionIndex: next.sectionIdx, stepIndex: next.stepIdx, activeZoomAction: null });
    else this.patch({ playing: false, progress: 0 });
  }

  back(): void {
    const previous = this.position > 0 ? this.steps[this.position - 1] : undefined;
    if (previous) this.patch({ sectionIndex: previous.sectionIdx, stepIndex: previous.stepIdx, activeZoomAction: null });
  }

  /** Stops the lecture and any narration (the studio's "Voltar"). */
  stopAll(): void {
    this.patch({ playing: false });
    this.stop();
  }

  /** Narrates a zoom's explanation, or ends its narration when it is the one being narrated. */
  async playZoomNarration(zoom: { id?: string | null; answer_md?: string | null } | null | undefined): Promise<void> {
    const paperId = this.paperId;
    if (!zoom?.id || !paperId) return;
    const zoomId = String(zoom.id);
    if (this.getState().narratedZoomId === zoomId) {
      this.stop();
      return;
    }
    this.patch({ playing: false });
    this.stop();
    const current = this.ticket('zoom');
    this.patch({ narratedZoomId: zoomId, voiceLoading: true });
    // Only while this zoom is still the one narrated and no lecture took over.
    const stillOurs = () =>
      current() && this.getState().narratedZoomId === zoomId && !this.getState().playing;
    let address: string | null = null;
    try {
      address = await this.audioFor(zoomAudioKey(paperId, zoomId), { zoomId }, null, () => true);
      if (!stillOurs()) return;
      this.patch({ voiceLoading: false });
      const audio = this.deps.audio;
      if (address && audio) {
        this.deps.speech?.cancel();
        this.startAudio(audio, address, { zoom: current });
        await audio.play();
        return;
      }
    } catch {
      if (!stillOurs()) return;
      this.audioOwner = null;
      this.patch({ voiceLoading: false });
    }
    const finished = () => {
      if (current() && this.getState().narratedZoomId === zoomId) this.patch({ narratedZoomId: null });
    };
    // Nothing can narrate the zoom when speech cannot either.
    if (!this.speak(plainSpeechText(zoom.answer_md), finished)) finished();
  }

  // Audio element events, forwarded by the component. Only the sound of the current run or of the
  // zoom being narrated counts: a silenced element may still report its last moments.
  onTimeUpdate(): void {
    const audio = this.deps.audio;
    if (!audio || this.audioSpeaker() === null) return;
    const { duration, currentTime } = audio;
    if (Number.isFinite(duration) && duration > 0) this.patch({ progress: currentTime / duration });
  }

  onEnded(): void {
    const speaker = this.audioSpeaker();
    if (speaker === 'zoom') this.patch({ narratedZoomId: null, progress: 0 });
    else if (speaker === 'lecture' && this.getState().playing) this.advance();
  }

  onError(): void {
    this.patch({ voiceLoading: false });
    const speaker = this.audioSpeaker();
    if (speaker === 'zoom') this.patch({ narratedZoomId: null });
    else if (speaker === 'lecture' && this.getState().playing) this.advance();
  }

  private audioSpeaker(): 'lecture' | 'zoom' | null {
    const owner = this.audioOwner;
    if (owner === null) return null;
    if (owner === this.run) return 'lecture';
    return 'zoom' in owner && typeof owner.zoom === 'function' && owner.zoom() && this.getState().narratedZoomId ? 'zoom' : null;
  }

  /** The page goes away: the run ends, the sound stops and every object address is released. */
  override dispose(): void {
    this.cancelRun();
    this.stop();
    super.dispose();
    for (const address of this.known.values()) {
      if (!address) continue;
      try {
        this.deps.urls.revoke(address);
      } catch {
        // already released
      }
    }
    this.known.clear();
    this.inflight.clear();
  }

  private stop(): void {
    this.silence();
    if (this.run) this.clearTimer(this.run);
    this.patch({ voiceLoading: false, progress: 0, narratedZoomId: null });
  }

  /** Every voice stops: the audio element and the webview's speech. */
  private silence(): void {
    this.audioOwner = null;
    try {
      this.deps.audio?.pause();
    } catch {
      // an element that cannot pause is silent already
    }
    try {
      this.deps.speech?.cancel();
    } catch {
      // nothing was being spoken
    }
  }

  // A change of what plays (the step, the speed, the zoom narrated) restarts the sound.
  protected override patch(patch: Partial<LectureState>): void {
    if (this.disposed) return;
    const before = this.getState();
    const next = { ...before, ...patch };
    const changed = (Object.keys(patch) as Array<keyof LectureState>).some((k) => before[k] !== next[k]);
    if (!changed) return;
    const rerun =
      before.playing !== next.playing ||
      before.speed !== next.speed ||
      before.sectionIndex !== next.sectionIndex ||
      before.stepIndex !== next.stepIndex ||
      before.narratedZoomId !== next.narratedZoomId;
    this.set(next);
    if (rerun) this.restart();
  }

  private cancelRun(): void {
    const run = this.run;
    if (!run) return;
    run.alive = false;
    run.abort.abort();
    this.clearTimer(run);
    for (const [key, entry] of this.inflight) if (entry.owner === run) this.inflight.delete(key);
    this.run = null;
  }

  private clearTimer(run: Run): void {
    if (run.timer !== null) this.deps.clock.clearInterval(run.timer);
    run.timer = null;
  }

  private restart(): void {
    if (this.disposed) return;
    this.cancelRun();
    const run: Run = { alive: true, abort: new AbortController(), timer: null };
    this.run = run;
    void this.playStep(run);
  }

  private async playStep(run: Run): Promise<void> {
    const paperId = this.paperId;
    if (!this.getState().playing || !paperId || !this.hasSections || this.steps.length === 0) {
      if (!this.getState().narratedZoomId) this.stop();
      return;
    }
    // A new run silences the runs before it, whatever this one falls back to.
    this.silence();
    const position = this.position;
    const step = this.steps[position];
    const key = stepAudioKey(paperId, step.sectionIdx, step.stepIdx);
    this.patch({ voiceLoading: true, progress: 0.05 });
    if (!run.alive) return;

    const next = this.steps[position + 1];
    if (next) {
      const nextKey = stepAudioKey(paperId, next.sectionIdx, next.stepIdx);
      this.audioFor(nextKey, { sectionIndex: next.sectionIdx, stepIndex: next.stepIdx }, null, () => true).catch(() => {});
    }

    const audio = this.deps.audio;
    try {
      const address = await this.audioFor(key, { sectionIndex: step.sectionIdx, stepIndex: step.stepIdx }, run, () => run.alive);
      if (!run.alive) return;
      this.patch({ voiceLoading: false });
      if (address && audio) {
        this.deps.speech?.cancel();
        this.startAudio(audio, address, run);
        await audio.play();
        return;
      }
    } catch {
      if (!run.alive) return;
      // A refused start: the element's own error event must not advance past the fallback.
      this.audioOwner = null;
      this.patch({ voiceLoading: false });
    }

    const text = plainSpeechText(step.speech) || plainSpeechText(step.sectionTitle);
    if (this.speak(text, () => { if (run.alive) this.advance(); })) return;
    // Otherwise the timer moves the lecture on.

    const duration = lectureTimerMs(this.getState().speed);
    const started = this.deps.clock.now();
    run.timer = this.deps.clock.setInterval(() => {
      if (!run.alive) return;
      const progress = Math.min(1, (this.deps.clock.now() - started) / duration);
      this.patch({ progress });
      if (progress >= 1) {
        this.clearTimer(run);
        this.advance();
      }
    }, LECTURE_TICK_MS);
  }

  // Speaks text in Portuguese at the lecture's speed; false when there is no text or no voice.
  private speak(text: string, onDone: () => void): boolean {
    const speech = this.deps.speech;
    if (!speech || !text) return false;
    try {
      speech.cancel();
      speech.speak(text, { lang: 'pt-BR', rate: this.getState().speed, onDone });
      return true;
    } catch {
      return false;
    }
  }

  private startAudio(audio: AudioElement, address: string, owner: object): void {
    this.audioOwner = owner;
    audio.src = address;
    audio.playbackRate = this.getState().speed;
    if ('preservesPitch' in audio) audio.preservesPitch = true;
  }

  /**
   * The object address for a key: the cached one, the answer of the request already under way, or
   * a new request. `keep` says at the answer's arrival whether it may be cached (a dead run's may not).
   */
  private audioFor(key: string, target: AudioTarget, owner: Run | null, keep: () => boolean): Promise<string | null> {
    if (this.known.has(key)) return Promise.resolve(this.known.get(key) ?? null);
    const pending = this.inflight.get(key);
    if (pending) return pending.promise;
    const paperId = this.paperId;
    if (!paperId) return Promise.resolve(null);
    const promise = (async () => {
      const data = await this.deps.api.getAudio(paperId, target, owner?.abort.signal);
      if (this.disposed || !keep()) return null;
      const address = isAudioData(data) ? this.deps.urls.create(data) : null;
      this.known.set(key, address);
      return address;
    })();
    const entry = { promise, owner };
    this.inflight.set(key, entry);
    const release = () => {
      if (this.inflight.get(key) === entry) this.inflight.delete(key);
    };
    promise.then(release, release);
    return promise;
  }
}
