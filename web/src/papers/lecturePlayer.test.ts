import { beforeEach, describe, expect, it } from 'vitest';
import { flushMicrotasks } from '../test/fakeShell';
import type { LectureStep } from './lectureSteps';
import type { AudioElement } from '../core/audioElement';
import { LecturePlayer, type AudioTarget } from './lecturePlayer';

const steps: LectureStep[] = [
  { sectionIdx: 0, stepIdx: 0, sectionTitle: 'Intro', stepTitle: 'a', speech: 'Seja $x$ a meia-vida.', page: 1 },
  { sectionIdx: 0, stepIdx: 1, sectionTitle: 'Intro', stepTitle: 'b', speech: 'Segundo passo.', page: 1 },
  { sectionIdx: 1, stepIdx: 0, sectionTitle: 'Modelo', stepTitle: 'c', speech: 'Terceiro passo.', page: 2 },
];

const bytes = (n: number) => new Blob([new Uint8Array(n)]);

interface Pending {
  target: AudioTarget;
  signal?: AbortSignal;
  resolve: (v: unknown) => void;
  reject: (e: unknown) => void;
}

let requests: Pending[];
let answerWith: ((target: AudioTarget) => unknown) | null;
let audio: AudioElement & { plays: string[]; pauses: number; sounding: boolean };
let speaking: boolean;
let spoken: Array<{ text: string; lang: string; rate: number; onDone: () => void }>;
let speechOn: boolean;
let now: number;
let timers: Map<number, () => void>;
let created: string[];
let revoked: string[];
let sizes: Map<string, number>;

function tick(ms: number) {
  for (let t = 0; t < ms; t += 200) {
    now += 200;
    for (const fn of [...timers.values()]) fn();
  }
}

function player() {
  let nextTimer = 1;
  const p = new LecturePlayer({
    api: {
      getAudio: (_paper, target, signal) =>
        new Promise((resolve, reject) => {
          requests.push({ target, signal, resolve, reject });
          if (answerWith) resolve(answerWith(target));
        }),
    },
    audio,
    speech: {
      speak: (text, options) => {
        if (!speechOn) throw new Error('no voices');
        spoken.push({ text, ...options });
        speaking = true;
      },
      cancel: () => {
        speaking = false;
      },
    },
    clock: {
      now: () => now,
      setInterval: (fn) => {
        const id = nextTimer++;
        timers.set(id, fn);
        return id;
      },
      clearInterval: (id) => timers.delete(id as number),
    },
    urls: {
      create: (blob) => {
        const url = `blob:${created.length + 1}`;
        created.push(url);
        sizes.set(url, blob.size);
        return url;
      },
      revoke: (url) => revoked.push(url),
    },
  });
  p.setLecture('p1', steps, true);
  return p;
}

const position = (p: LecturePlayer) => [p.getState().sectionIndex, p.getState().stepIndex];
const stepRequests = () => requests.filter((r) => 'sectionIndex' in r.target).map((r) => r.target);

beforeEach(() => {
  requests = [];
  answerWith = null;
  spoken = [];
  speaking = false;
  speechOn = true;
  now = 0;
  timers = new Map();
  created = [];
  revoked = [];
  sizes = new Map();
  audio = {
    src: '',
    currentTime: 0,
    duration: 10,
    playbackRate: 1,
    preservesPitch: false,
    plays: [],
    pauses: 0,
    sounding: false,
    play() {
      this.plays.push(this.src);
      this.sounding = true;
      return Promise.resolve();
    },
    pause() {
      this.pauses += 1;
      this.sounding = false;
    },
  };
});

describe('LecturePlayer narrating a step', () => {
  it('plays audio over 128 bytes at the speed, keeping the pitch', async () => {
    answerWith = (t) => bytes('stepIndex' in t && t.stepIndex === 0 ? 129 : 700);
    const p = player();
    p.setSpeed(1.25);
    p.setPlaying(true);
    await flushMicrotasks();
    expect(audio.plays.map((url) => sizes.get(url))).toEqual([129]);
    expect(audio).toMatchObject({ playbackRate: 1.25, preservesPitch: true });
    expect(p.getState()).toMatchObject({ voiceLoading: false, playing: true });
    expect(spoken).toEqual([]);
  });

  it('speaks a step in pt-BR when its audio is 128 bytes, and advances when the speech ends', async () => {
    answerWith = () => bytes(128);
    const p = player();
    p.setSpeed(1.5);
    p.setPlaying(true);
    await flushMicrotasks();
    expect(audio.plays).toEqual([]);
    expect(spoken.map(({ text, lang, rate }) => ({ text, lang, rate }))).toEqual([{ text: 'Seja x a meia-vida.', lang: 'pt-BR', rate: 1.5 }]);
    spoken[0].onDone();
    await flushMicrotasks();
    expect(position(p)).toEqual([0, 1]);
  });

  it('without audio or speech moves one step per timer period and stops past the last one', async () => {
    answerWith = () => null;
    speechOn = false;
    const p = player();
    p.setPlaying(true);
    await flushMicrotasks();
    tick(7400);
    expect(position(p)).toEqual([0, 0]);
    expect(p.getState().progress).toBeCloseTo(7400 / 7500, 2);
    tick(200);
    await flushMicrotasks();
    expect(position(p)).toEqual([0, 1]);
    tick(7600);
    await flushMicrotasks();
    expect(position(p)).toEqual([1, 0]);
    tick(7600);
    await flushMicrotasks();
    expect(p.getState()).toMatchObject({ playing: false, progress: 0, sectionIndex: 1, stepIndex: 0 });
    expect(timers.size).toBe(0);
  });

  it('asks each key once: the next step is prefetched and reused, a missing answer is not asked again', async () => {
    answerWith = (t) => ('sectionIndex' in t && t.stepIndex === 1 ? bytes(100) : bytes(500));
    const p = player();
    p.setPlaying(true);
    await flushMicrotasks();
    expect(stepRequests()).toEqual([
      { sectionIndex: 0, stepIndex: 1 },
      { sectionIndex: 0, stepIndex: 0 },
    ]);
    p.onEnded();
    await flushMicrotasks();
    expect(spoken.map((s) => s.text)).toEqual(['Segundo passo.']);
    p.back();
    await flushMicrotasks();
    p.advance();
    await flushMicrotasks();
    expect(stepRequests()).toHaveLength(3); // + the prefetch of section 1
    expect(created).toHaveLength(2);
  });

  it('replays the current step at a new speed without asking again', async () => {
    answerWith = () => bytes(500);
    const p = player();
    p.setPlaying(true);
    await flushMicrotasks();
    p.setSpeed(1.5);
    await flushMicrotasks();
    expect(audio.plays).toEqual(['blob:2', 'blob:2']);
    expect(audio.playbackRate).toBe(1.5);
    expect(stepRequests()).toHaveLength(2);
  });

  it('lets a superseded run neither advance nor cache its answer', async () => {
    const p = player();
    p.setPlaying(true);
    await flushMicrotasks();
    const [prefetch, own] = requests;
    p.goTo(1, 0);
    await flushMicrotasks();
    expect(own.signal?.aborted).toBe(true);
    own.resolve(bytes(500));
    prefetch.resolve(bytes(500));
    await flushMicrotasks();
    expect(position(p)).toEqual([1, 0]);
    expect(created).toEqual(['blob:1']); // the prefetch may still fill the cache
    p.goTo(0, 0);
    await flushMicrotasks();
    expect(stepRequests().filter((t) => 'sectionIndex' in t && t.sectionIndex === 0 && t.stepIndex === 0)).toHaveLength(2);
  });

  it.each([
    ['audio, then speech', true, true],
    ['audio, then the timer', true, false],
    ['speech, then the timer', false, false],
  ])('silences the step before when the next falls back (%s): its end and time move nothing', async (_name, firstHasAudio, speechForNext) => {
    const p = player();
    p.setPlaying(true);
    await flushMicrotasks();
    const requestFor = (stepIndex: number) => requests.find((r) => 'stepIndex' in r.target && r.target.stepIndex === stepIndex)!;
    requestFor(0).resolve(bytes(firstHasAudio ? 500 : 10));
    await flushMicrotasks();
    expect(audio.sounding || speaking).toBe(true);

    speechOn = speechForNext;
    p.goTo(0, 1); // "Passo 2" while the first step still sounds
    await flushMicrotasks();
    requestFor(1).reject(new Error('HTTP 503')); // the prefetch the new step waits on
    await flushMicrotasks();
    expect(audio.sounding).toBe(false);
    expect(speaking).toBe(speechForNext);

    // The silenced element may still report its last moments.
    audio.currentTime = 9;
    p.onTimeUpdate();
    p.onEnded();
    await flushMicrotasks();
    expect(position(p)).toEqual([0, 1]);
    expect(p.getState().progress).toBeLessThan(0.9);
  });

  it('pausing stops the sound and resets the progress', async () => {
    answerWith = () => bytes(500);
    const p = player();
    p.setPlaying(true);
    await flushMicrotasks();
    p.onTimeUpdate.call(p);
    audio.currentTime = 5;
    p.onTimeUpdate();
    expect(p.getState().progress).toBe(0.5);
    p.togglePlay();
    await flushMicrotasks();
    expect(p.getState()).toMatchObject({ playing: false, progress: 0 });
    expect(audio.pauses).toBeGreaterThan(0);
  });
});

describe('LecturePlayer narrating a zoom', () => {
  const zoom = { id: 'z1', answer_md: 'A base $2$ mantém $h$ positiva.' };

  it('plays the zoom audio and clears the narration when it ends; a second press ends it', async () => {
    answerWith = () => bytes(500);
    const p = player();
    await p.playZoomNarration(zoom);
    expect(requests.map((r) => r.target)).toEqual([{ zoomId: 'z1' }]);
    expect(audio.plays).toEqual(['blob:1']);
    expect(p.getState().narratedZoomId).toBe('z1');
    p.onEnded();
    expect(p.getState()).toMatchObject({ narratedZoomId: null, progress: 0, playing: false });
    await p.playZoomNarration(zoom);
    await p.playZoomNarration(zoom);
    expect(p.getState().narratedZoomId).toBeNull();
    expect(requests).toHaveLength(1);
  });

  it('speaks the explanation when the zoom has no audio', async () => {
    answerWith = () => bytes(10);
    const p = player();
    await p.playZoomNarration(zoom);
    expect(spoken.map((s) => [s.text, s.lang])).toEqual([['A base 2 mantém h positiva.', 'pt-BR']]);
    spoken[0].onDone();
    expect(p.getState().narratedZoomId).toBeNull();
  });

  it('gives way to the lecture pressed while the zoom audio is still being fetched', async () => {
    const p = player();
    const narrating = p.playZoomNarration(zoom);
    p.togglePlay();
    await flushMicrotasks();
    const zoomRequest = requests.find((r) => 'zoomId' in r.target)!;
    for (const r of requests) if (r !== zoomRequest) r.resolve(bytes(300));
    zoomRequest.resolve(bytes(500));
    await narrating;
    await flushMicrotasks();
    expect(p.getState()).toMatchObject({ playing: true, narratedZoomId: null });
    expect(audio.plays.map((url) => sizes.get(url))).toEqual([300]);
    expect(spoken).toEqual([]);
  });
});

it('dispose stops and releases every address', async () => {
  answerWith = () => bytes(500);
  const p = player();
  p.setPlaying(true);
  await flushMicrotasks();
  p.dispose();
  expect(revoked.sort()).toEqual([...created].sort());
  expect(audio.pauses).toBeGreaterThan(0);
});
