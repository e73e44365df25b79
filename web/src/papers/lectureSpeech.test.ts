import { describe, expect, it } from 'vitest';
import { isAudioData, lectureTimerMs, plainSpeechText } from './lectureSpeech';

describe('plainSpeechText', () => {
  it.each([
    ['Seja $$E=mc^2$$ e $x$.', 'Seja E=mc^2 e x .'],
    ['A taxa $\\lambda$ decai com \\textbf{força}', 'A taxa decai com força'],
    ['## Título com **negrito** e `código`', 'Título com negrito e código'],
    ['> citação ~riscada~ {chaves} [colchetes] _itálico_', 'citação riscada chaves colchetes itálico'],
    ['  linhas\n\nquebradas\t aqui ', 'linhas quebradas aqui'],
    ['custa $5 e $', 'custa 5 e'],
    [null, ''],
  ])('%j → %j', (input, spoken) => {
    expect(plainSpeechText(input)).toBe(spoken);
  });
});

describe('lectureTimerMs', () => {
  it.each([
    [1, 7500],
    [1.25, 6000],
    [1.5, 5000],
    [2, 4500],
    [0, 7500],
  ])('at %s× a step lasts %s ms', (speed, ms) => {
    expect(lectureTimerMs(speed)).toBe(ms);
  });
});

describe('isAudioData', () => {
  it.each([
    ['129 bytes', () => new Blob([new Uint8Array(129)]), true],
    ['128 bytes', () => new Blob([new Uint8Array(128)]), false],
    ['100 bytes', () => new Blob([new Uint8Array(100)]), false],
    ['a text', () => 'audio', false],
    ['nothing', () => null, false],
  ])('%s counts as audio: %s', (_name, value, audio) => {
    expect(isAudioData(value())).toBe(audio);
  });
});
