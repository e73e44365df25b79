import { ApiError } from '../core/apiClient';
import { readRate, SpeechController, VOICE_KEY, VOICE_RATE_KEY, type AudioLike } from './speechController';
import { memoryStorage } from '../test/assistantRecords';

class FakeAudio implements AudioLike {
  playbackRate = 1;
  preservesPitch = false;
  onended: (() => void) | null = null;
  onerror: (() => void) | null = null;
  paused = true;
  constructor(readonly url: string) {}
  play() {
    this.paused = false;
    return Promise.resolve();
  }
  pause() {
    this.paused = true;
  }
}

function setup(initial: Record<string, unknown> = {}, fetchAudio: (text: string) => Promise<Blob> = async () => new Blob(['wav'])) {
  const storage = memoryStorage(initial);
  const audios: FakeAudio[] = [];
  const warnings: unknown[][] = [];
  const revoked: string[] = [];
  const created: string[] = [];
  let n = 0;
  const player = new SpeechController({
    storage,
    fetchAudio: vi.fn(fetchAudio),
    makeAudio: (url) => {
      const a = new FakeAudio(url);
      audios.push(a);
      return a;
    },
    createUrl: () => {
      created.push(`blob:${++n}`);
      return `blob:${n}`;
    },
    revokeUrl: (url) => revoked.push(url),
    warn: (...values) => warnings.push(values),
  });
  return { player, storage, audios, warnings, revoked, created };
}

test.each([
  { stored: undefined, rate: 1.15 },
  { stored: 'abc', rate: 1.15 },
  { stored: '1.3', rate: 1.3 },
  { stored: '9', rate: 1.5 },
])('a stored rate $stored reads as $rate', ({ stored, rate }) => {
  expect(readRate(memoryStorage(stored === undefined ? {} : { [VOICE_RATE_KEY]: stored }))).toBe(rate);
});

test('the rate moves by 0.05 within 0.8 and 1.5, is stored, and applies to the audio playing', async () => {
  const s = setup({ [VOICE_RATE_KEY]: '1.45' });
  await s.player.speak('m1', 'oi');
  s.player.changeRate(1);
  s.player.changeRate(1);
  expect(s.player.getState().rate).toBe(1.5);
  expect(s.audios[0].playbackRate).toBe(1.5);
  expect(s.storage.getItem(VOICE_RATE_KEY)).toBe('1.5');
  const low = setup({ [VOICE_RATE_KEY]: '0.8' });
  low.player.changeRate(-1);
  expect(low.player.getState().rate).toBe(0.8);
});

test('a second "ouvir" stops the first and plays the second; pressing it again stops it', async () => {
  const s = setup();
  await s.player.speak('m1', 'um');
  expect(s.audios[0]).toMatchObject({ paused: false, preservesPitch: true, playbackRate: 1.15 });
  await s.player.speak('m2', 'dois');
  expect(s.audios[0].paused).toBe(true);
  expect(s.player.getState().playingId).toBe('m2');
  await s.player.speak('m2', 'dois');
  expect(s.audios[1].paused).toBe(true);
  expect(s.player.getState().playingId).toBeNull();
  // The audio of a reply is fetched once.
  await s.player.speak('m1', 'um');
  expect(s.audios[2].url).toBe('blob:1');
});

test('402 turns the voice off for this page only; 403 for good, with the warning', async () => {
  const payment = setup({}, () => Promise.reject(new ApiError('Créditos de voz esgotados.', 402)));
  await payment.player.speak('m1', 'oi');
  expect(payment.player.getState()).toMatchObject({ voiceOn: false, playingId: null, warning: null });
  expect(payment.storage.getItem(VOICE_KEY)).toBeNull();
  expect(payment.warnings).toEqual([['TTS falhou:', 'Créditos de voz esgotados.']]);

  const forbidden = setup({}, () => Promise.reject(new ApiError('Voz não incluída no seu plano.', 403)));
  await forbidden.player.speak('m1', 'oi');
  expect(forbidden.player.getState()).toMatchObject({ voiceOn: false, warning: 'Voz não incluída no seu plano.' });
  expect(forbidden.storage.getItem(VOICE_KEY)).toBe('0');
  forbidden.player.dismissWarning();
  expect(forbidden.player.getState().warning).toBeNull();
});

test('leaving releases the fetched audio but the one playing, which goes at its end', async () => {
  const s = setup();
  await s.player.speak('m1', 'um');
  await s.player.speak('m2', 'dois');
  s.player.dispose();
  expect(s.revoked).toEqual(['blob:1']);
  expect(s.audios[1].paused).toBe(false);
  s.audios[1].onended?.();
  expect(s.revoked).toEqual(['blob:1', 'blob:2']);
});

test('audio that arrives after leaving gets no address', async () => {
  let answer: (blob: Blob) => void = () => {};
  const s = setup({}, () => new Promise<Blob>((resolve) => (answer = resolve)));
  const speaking = s.player.speak('m1', 'um');
  s.player.dispose();
  answer(new Blob(['wav']));
  await speaking;
  expect(s.audios).toHaveLength(0);
  expect(s.created).toEqual([]);
});

test('a reply that fails to play after leaving releases its address, with no warning', async () => {
  const s = setup();
  await s.player.speak('m1', 'um');
  s.player.dispose();
  expect(s.revoked).toEqual([]);
  s.audios[0].onerror?.();
  expect(s.revoked).toEqual(['blob:1']);
  expect(s.warnings).toEqual([]);
});

test('a reply whose play is refused after leaving releases its address, with no warning', async () => {
  let refuse: ((e: Error) => void) | null = null;
  const revoked: string[] = [];
  const warnings: unknown[][] = [];
  const player = new SpeechController({
    storage: memoryStorage({}),
    fetchAudio: async () => new Blob(['wav']),
    makeAudio: (url) => {
      const audio = new FakeAudio(url);
      audio.play = () => new Promise<void>((_, reject) => (refuse = reject));
      return audio;
    },
    createUrl: () => 'blob:1',
    revokeUrl: (url) => revoked.push(url),
    warn: (...values) => warnings.push(values),
  });
  const speaking = player.speak('m1', 'um');
  await vi.waitFor(() => expect(refuse).not.toBeNull());
  player.dispose();
  refuse!(new Error('NotAllowedError'));
  await speaking;
  expect(revoked).toEqual(['blob:1']);
  expect(warnings).toEqual([]);
});
