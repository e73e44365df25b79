import { describe, expect, it } from 'vitest';
import { chooseDictationEngine, pickRecordingFormat, recognitionEngineLabel } from './chooseDictationEngine';

describe('chooseDictationEngine', () => {
  it.each([
    { serverOnly: false, hasRecognizer: true, engine: 'recognition' },
    { serverOnly: false, hasRecognizer: false, engine: 'recording' },
    { serverOnly: true, hasRecognizer: true, engine: 'recording' },
    { serverOnly: true, hasRecognizer: false, engine: 'recording' },
  ])('serverOnly $serverOnly with a recogniser $hasRecognizer → $engine', ({ serverOnly, hasRecognizer, engine }) => {
    expect(chooseDictationEngine(serverOnly, hasRecognizer)).toBe(engine);
  });

  it.each([
    ['available', 'No dispositivo'],
    ['downloadable', 'Reconhecimento do navegador'],
    ['downloading', 'Reconhecimento do navegador'],
    ['unavailable', 'Reconhecimento do navegador'],
    [null, 'Reconhecimento do navegador'],
  ])('on-device availability %s is labelled "%s"', (availability, label) => {
    expect(recognitionEngineLabel(availability)).toBe(label);
  });
});

describe('pickRecordingFormat', () => {
  it.each([
    { supported: ['audio/mp4', 'audio/webm;codecs=opus'], format: 'audio/webm;codecs=opus' },
    { supported: ['audio/ogg;codecs=opus', 'audio/mp4'], format: 'audio/mp4' },
    { supported: ['audio/ogg;codecs=opus'], format: 'audio/ogg;codecs=opus' },
    { supported: ['audio/webm', 'audio/wav'], format: undefined },
  ])('picks $format from $supported', ({ supported, format }) => {
    expect(pickRecordingFormat((type) => supported.includes(type))).toBe(format);
  });

  it('leaves the format to the recorder when it cannot be asked, and skips a question that throws', () => {
    expect(pickRecordingFormat(undefined)).toBeUndefined();
    expect(
      pickRecordingFormat((type) => {
        if (type === 'audio/webm;codecs=opus') throw new Error('not ready');
        return true;
      }),
    ).toBe('audio/mp4');
  });
});
