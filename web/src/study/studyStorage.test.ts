import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { appStorage } from '../core/appStorage';
import { isAccountKey } from '../core/session';
import {
  activeSecondsKey,
  audioResumeKey,
  clearGenerationKey,
  DEFAULT_READING_PREFS,
  generationKey,
  QUIZ_DRAFTS_KEY,
  READING_PREFS_KEY,
  readActiveSeconds,
  readAudioResume,
  readDrafts,
  readGenerationKey,
  readReadingPrefs,
  writeActiveSeconds,
  writeAudioResume,
  writeDrafts,
  writeGenerationKey,
  writeReadingPrefs,
} from './studyStorage';
import { validResumePoint } from './lessonAudioController';

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('study storage keys', () => {
  it('builds the five keys; only the generation key outlives the account purge', () => {
    const keys = [
      generationKey('u-1', 'trk-1'),
      audioResumeKey('u-1', 'les-1', 'op-9'),
      READING_PREFS_KEY,
      activeSecondsKey('les-1'),
      QUIZ_DRAFTS_KEY,
    ];
    expect(keys).toEqual([
      'study-generation:u-1:trk-1',
      'qm:lesson-audio:u-1:les-1:op-9',
      'estudo-leitura',
      'study_active_seconds_v1:les-1',
      'study_quiz_rascunho_v1',
    ]);
    expect(keys.map((key) => isAccountKey(key!))).toEqual([false, true, true, true, true]);
  });

  it.each<[string, string | null, string | null]>([
    ['no user', null, 'op-1'],
    ['no narration', 'u-1', null],
    ['an empty narration id', 'u-1', ''],
  ])('has no narration key with %s, so nothing is read or saved', (_name, user, operation) => {
    expect(audioResumeKey(user, 'les-1', operation)).toBeNull();
    writeAudioResume(user, 'les-1', operation, { part: 1, seconds: 3, rate: 1 });
    expect(localStorage.length).toBe(0);
    expect(readAudioResume(user, 'les-1', operation)).toBeNull();
  });
});

describe('tolerant reads', () => {
  it.each<[string, string | null, ReturnType<typeof readReadingPrefs>]>([
    ['nothing stored', null, DEFAULT_READING_PREFS],
    ['unreadable', '{zoom', DEFAULT_READING_PREFS],
    ['not an object', '[1,2]', DEFAULT_READING_PREFS],
    ['some fields', '{"sepia":true}', { ...DEFAULT_READING_PREFS, sepia: true }],
    ['a field of the wrong type', '{"zoom":"grande","serif":false}', { ...DEFAULT_READING_PREFS, serif: false }],
  ])('reading preferences: %s', (_name, stored, expected) => {
    if (stored !== null) localStorage.setItem(READING_PREFS_KEY, stored);
    expect(readReadingPrefs()).toEqual(expected);
  });

  it.each<[string, string | null, number]>([
    ['missing', null, 0],
    ['a number', '125.5', 125.5],
    ['negative', '-3', 0],
    ['not a number', 'muito', 0],
    ['empty', '', 0],
  ])('active seconds: %s', (_name, stored, expected) => {
    if (stored !== null) localStorage.setItem(activeSecondsKey('les-1'), stored);
    expect(readActiveSeconds('les-1')).toBe(expected);
  });

  // As the player reads a stored point (three parts): the part decides; seconds that are not a
  // number start at 0, and a speed that is not one of the player's is ignored.
  it.each<[string, string, ReturnType<typeof validResumePoint>]>([
    ['a whole point', '{"part":2,"seconds":10.5,"rate":1.25}', { part: 2, seconds: 10.5, rate: 1.25 }],
    ['seconds as text', '{"part":2,"seconds":"10","rate":1}', { part: 2, seconds: 0, rate: 1 }],
    ['no seconds', '{"part":1,"rate":2}', { part: 1, seconds: 0, rate: 2 }],
    ['a speed as text', '{"part":1,"seconds":30,"rate":"rápido"}', { part: 1, seconds: 30, rate: null }],
    ['a speed of 3', '{"part":1,"seconds":30,"rate":3}', { part: 1, seconds: 30, rate: null }],
    ['a part as text', '{"part":"1","seconds":30,"rate":1}', null],
    ['not an object', '[1,30,1]', null],
    ['unreadable', '{part', null],
  ])('an audio point read back: %s', (_name, stored, expected) => {
    localStorage.setItem(audioResumeKey('u-1', 'les-1', 'op-1')!, stored);
    expect(validResumePoint(readAudioResume('u-1', 'les-1', 'op-1'), 3)).toEqual(expected);
  });

  it('an audio point written is read back whole', () => {
    writeAudioResume('u-1', 'les-1', 'op-1', { part: 2, seconds: 10.5, rate: 1.25 });
    expect(readAudioResume('u-1', 'les-1', 'op-1')).toEqual({ part: 2, seconds: 10.5, rate: 1.25 });
  });

  it('a storage that throws gives the defaults and swallows writes', () => {
    vi.spyOn(appStorage, 'getItem').mockImplementation(() => {
      throw new Error('SecurityError');
    });
    vi.spyOn(appStorage, 'setItem').mockImplementation(() => {
      throw new Error('QuotaExceededError');
    });
    expect(readReadingPrefs()).toEqual(DEFAULT_READING_PREFS);
    expect(readGenerationKey('u-1', 'trk-1')).toBeNull();
    expect(readDrafts('les-1')).toEqual({});
    expect(() => {
      writeReadingPrefs({ zoom: 1, serif: false, sepia: true });
      writeGenerationKey('u-1', 'trk-1', 'k');
      writeActiveSeconds('les-1', 10);
    }).not.toThrow();
  });
});

describe('writes', () => {
  it('active seconds are capped at twelve hours; nonsense is not stored', () => {
    writeActiveSeconds('les-1', 50000);
    expect(localStorage.getItem(activeSecondsKey('les-1'))).toBe('43200');
    writeActiveSeconds('les-1', NaN);
    writeActiveSeconds('les-1', -1);
    expect(readActiveSeconds('les-1')).toBe(43200);
  });

  it('the generation key is kept until cleared', () => {
    writeGenerationKey('u-1', 'trk-1', 'chave-1');
    expect(readGenerationKey('u-1', 'trk-1')).toBe('chave-1');
    expect(readGenerationKey('u-2', 'trk-1')).toBeNull();
    clearGenerationKey('u-1', 'trk-1');
    expect(readGenerationKey('u-1', 'trk-1')).toBeNull();
  });

  it('drafts are kept per lesson, removed when empty, and an unreadable store is replaced', () => {
    writeDrafts('les-1', { 0: 2, 1: 0 });
    writeDrafts('les-2', { 3: 1 });
    expect(readDrafts('les-1')).toEqual({ 0: 2, 1: 0 });
    writeDrafts('les-1', {});
    expect(JSON.parse(localStorage.getItem(QUIZ_DRAFTS_KEY)!)).toEqual({ 'les-2': { 3: 1 } });

    for (const unreadable of ['rascunho corrompido', '[1,2]', 'null']) {
      localStorage.setItem(QUIZ_DRAFTS_KEY, unreadable);
      expect(readDrafts('les-3')).toEqual({});
      writeDrafts('les-3', { 0: 1 });
      expect(JSON.parse(localStorage.getItem(QUIZ_DRAFTS_KEY)!)).toEqual({ 'les-3': { 0: 1 } });
    }
  });
});
