import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AudioElement } from '../core/audioElement';
import { apiError } from '../test/fakeApi';
import { flushMicrotasks } from '../test/fakeShell';
import { makeNarration } from '../test/studyRecords';
import {
  AUTOPLAY_REFUSED_TEXT,
  FOLLOW_CONNECTION_TEXT,
  followBackoffSeconds,
  LessonAudioController,
  seekTarget,
  validResumePoint,
} from './lessonAudioController';
import type { AudioResumePoint } from './studyStorage';
import type { LessonNarration } from './studyRecords';
import type { RecordId } from './kit/kitRecords';

type Answer = LessonNarration | Error;

function fakeElement(duration = 30): AudioElement & { plays: number; pauses: number; refuse: boolean } {
  return {
    src: '',
    currentTime: 0,
    duration,
    playbackRate: 1,
    preservesPitch: false,
    plays: 0,
    pauses: 0,
    refuse: false,
    play() {
      this.plays += 1;
      return this.refuse ? Promise.reject(new DOMException('not allowed', 'NotAllowedError')) : Promise.resolve();
    },
    pause() {
      this.pauses += 1;
    },
  };
}

let narrations: Answer[];
let standing: Answer;
let calls: Array<[string, number]>;
let audioCalls: Array<[RecordId, number]>;
let stored: Map<string, Partial<AudioResumePoint>>;
let saved: AudioResumePoint[];
let revoked: string[];
let now: number;

function controller() {
  return new LessonAudioController({
    api: {
      getNarration: () => {
        calls.push(['get', Date.now()]);
        const next = narrations.length > 0 ? narrations.shift()! : standing;
        return next instanceof Error ? Promise.reject(next) : Promise.resolve(next);
      },
      prepareNarration: () => {
        calls.push(['prepare', Date.now()]);
        return Promise.resolve(makeNarration({ status: 'QUEUED', chapters: [] }));
      },
      getAudio: (_lesson, operation, part) => {
        audioCalls.push([operation, part]);
        return Promise.resolve(new Blob([`parte ${part}`]));
      },
    },
    resume: {
      read: (lessonId, operationId) => stored.get(`${lessonId}:${operationId}`) ?? null,
      write: (_lessonId, _operationId, point) => void saved.push(point),
    },
    urls: {
      create: (blob) => `blob:${(blob as Blob).size}-${audioCalls.length}`,
      revoke: (url) => void revoked.push(url),
    },
    now: () => now,
  });
}

const flush = () => flushMicrotasks(20);
const lesson = { id: 'les-1' };

beforeEach(() => {
  vi.useFakeTimers();
  narrations = [];
  standing = makeNarration();
  calls = [];
  audioCalls = [];
  stored = new Map();
  saved = [];
  revoked = [];
  now = 0;
});

afterEach(() => vi.useRealTimers());

describe('pure rules', () => {
  it('backs off 4, 6, 8 … up to 15 seconds', () => {
    expect([1, 2, 3, 4, 5, 6, 7, 8].map(followBackoffSeconds)).toEqual([4, 6, 8, 10, 12, 14, 15, 15]);
  });

  it.each<[number, number, number | null]>([
    [12, 30, 12],
    [45, 30, 29],
    [-3, 30, 0],
    [5, 0.6, 0],
    [5, Number.NaN, null],
    [5, Number.POSITIVE_INFINITY, null],
  ])('seeking to %s s in a part of %s s goes to %s', (seconds, duration, target) => {
    expect(seekTarget(seconds, duration)).toBe(target);
  });

  it.each<[string, Record<string, unknown> | null, ReturnType<typeof validResumePoint>]>([
    ['a valid point', { part: 1, seconds: 12.5, rate: 1.5 }, { part: 1, seconds: 12.5, rate: 1.5 }],
    ['a part past the chapters', { part: 3, seconds: 12, rate: 1.5 }, null],
    ['a negative part', { part: -1, seconds: 12, rate: 1 }, null],
    ['a part of 1.5', { part: 1.5, seconds: 12, rate: 1 }, null],
    ['a rate of 3', { part: 2, seconds: 12, rate: 3 }, { part: 2, seconds: 12, rate: null }],
    ['seconds "x"', { part: 0, seconds: 'x', rate: 2 }, { part: 0, seconds: 0, rate: 2 }],
    ['nothing stored', null, null],
  ])('%s', (_name, point, expected) => {
    expect(validResumePoint(point as Partial<AudioResumePoint>, 3)).toEqual(expected);
  });
});

describe('following a preparation', () => {
  it('asks every 2 s while preparing, backs off on failures, and loads part 1 once ready', async () => {
    standing = makeNarration({ status: 'QUEUED' });
    const c = controller();
    c.start(lesson);
    await flush();
    narrations.push(makeNarration({ status: 'SCRIPTING' }), apiError(503), apiError(503), apiError(503), makeNarration({ status: 'SYNTHESIZING', completed_parts: 1 }), makeNarration());
    const times: number[] = [];
    for (const step of [2000, 2000, 4000, 6000, 8000, 2000]) {
      await vi.advanceTimersByTimeAsync(step - 1);
      const before = calls.length;
      await vi.advanceTimersByTimeAsync(1);
      await flush();
      expect(calls.length, `a request ${step} ms later`).toBe(before + 1);
      times.push(step);
      if (step === 4000) expect(c.getState().error).toBe(FOLLOW_CONNECTION_TEXT);
    }
    expect(c.getState()).toMatchObject({ error: null, narration: { status: 'READY' }, part: 0 });
    expect(audioCalls).toEqual([['nar-1', 0]]);
    await vi.advanceTimersByTimeAsync(60000);
    expect(calls).toHaveLength(7);
  });

  it.each([401, 403, 404, 499])('a %s ends the following and clears the narration', async (status) => {
    standing = makeNarration({ status: 'SYNTHESIZING' });
    const c = controller();
    c.start(lesson);
    await flush();
    narrations.push(apiError(status, 'Lição não encontrada.'));
    await vi.advanceTimersByTimeAsync(60000);
    await flush();
    expect(calls).toHaveLength(2);
    expect(c.getState()).toMatchObject({ narration: null, error: 'Lição não encontrada.' });
  });
});

describe('playing', () => {
  async function readyPlayer(point?: Partial<AudioResumePoint>) {
    if (point) stored.set('les-1:nar-1', point);
    const c = controller();
    const el = fakeElement();
    c.setElement(el);
    c.start(lesson);
    await flush();
    return { c, el };
  }

  it('resumes the stored part, position and speed, keeping the pitch', async () => {
    const { c, el } = await readyPlayer({ part: 2, seconds: 95, rate: 1.25 });
    expect(c.getState()).toMatchObject({ part: 2, speed: 1.25, source: expect.stringMatching(/^blob:/) });
    expect(audioCalls).toEqual([['nar-1', 2]]);
    c.onLoadedMetadata();
    expect([el.currentTime, el.playbackRate, el.preservesPitch, el.plays]).toEqual([29, 1.25, true, 0]);
  });

  it('a stored point outside the chapters starts at part 1 at 1×', async () => {
    const { c } = await readyPlayer({ part: 7, seconds: 12, rate: 1.5 });
    expect(c.getState()).toMatchObject({ part: 0, speed: 1 });
  });

  it('saves at most every 5 s while playing, and at once on pause', async () => {
    const { c, el } = await readyPlayer();
    c.onLoadedMetadata();
    for (const [t, at] of [[1, 0], [2, 4999], [6, 5000], [7, 9000], [11, 10000]] as const) {
      el.currentTime = t;
      now = at;
      c.onTimeUpdate();
    }
    now = 10100;
    el.currentTime = 11.5;
    c.onPause();
    expect(saved.map((p) => p.seconds)).toEqual([1, 6, 11, 11.5]);
    expect(saved[0]).toEqual({ part: 0, seconds: 1, rate: 1 });
  });

  it('the end of a part plays the next; the end of the last saves and stops', async () => {
    const { c, el } = await readyPlayer();
    c.onLoadedMetadata();
    el.currentTime = 30;
    c.onEnded();
    await flush();
    expect(c.getState().part).toBe(1);
    c.onLoadedMetadata();
    expect(el.plays).toBe(1);
    expect(saved.at(-1)).toEqual({ part: 0, seconds: 30, rate: 1 });

    el.refuse = true;
    c.onEnded();
    await flush();
    c.onLoadedMetadata();
    await flush();
    expect(c.getState()).toMatchObject({ part: 2, notice: AUTOPLAY_REFUSED_TEXT });

    c.onEnded();
    await flush();
    expect(c.getState().part).toBe(2);
    expect(saved.at(-1)).toMatchObject({ part: 2 });
    expect(audioCalls).toEqual([['nar-1', 0], ['nar-1', 1], ['nar-1', 2]]);

    // Chosen by hand, a part does not start by itself.
    c.selectPart(0);
    await flush();
    c.onLoadedMetadata();
    expect(el.plays).toBe(2);
    expect(audioCalls).toHaveLength(3);
  });

  it('revokes every object URL when the view ends; "Carregar novamente" fetches the part afresh', async () => {
    const { c } = await readyPlayer();
    c.selectPart(1);
    await flush();
    const first = c.getState().source;
    c.reload();
    await flush();
    expect(revoked).toEqual([first]);
    expect(c.getState()).toMatchObject({ part: 1, checking: false, narration: { status: 'READY' } });
    expect(audioCalls).toEqual([['nar-1', 0], ['nar-1', 1], ['nar-1', 1]]);
    c.dispose();
    expect(revoked).toHaveLength(3);
  });
});
