import { describe, expect, it } from 'vitest';
import {
  type InkPointer,
  type InkStroke,
  type InputMode,
  acceptsPointer,
  inkAppendSamples,
  inkFileName,
  inkOutline,
  inkOutlineOptions,
  inkSample,
  nextInputMode,
} from './inkOutline';

const stroke = (over: Partial<InkStroke> = {}): InkStroke => ({
  cor: '#e4e7f5',
  espessura: 4,
  borracha: false,
  tipoPonteiro: 'mouse',
  pontos: [],
  caminho: null,
  ...over,
});

describe('acceptsPointer', () => {
  const palm = { width: 40, height: 30 };
  const fingertip = { width: 10, height: 10 };
  const sizeless = {};
  const cases: Array<[mode: InputMode, type: string, penSeen: boolean, contact: object, accepted: boolean]> = [
    ['auto', 'touch', false, palm, true],
    ['auto', 'touch', true, palm, false],
    ['auto', 'touch', true, fingertip, true],
    ['auto', 'touch', true, sizeless, true],
    ['auto', 'mouse', true, sizeless, true],
    ['auto', 'pen', true, palm, true],
    ['pen', 'touch', false, fingertip, false],
    ['pen', 'mouse', false, sizeless, false],
    ['pen', 'pen', false, sizeless, true],
    ['touch', 'touch', true, palm, true],
    ['touch', 'pen', true, sizeless, true],
  ];
  it.each(cases)('%s mode, %s, pen seen %s, contact %j → %s', (mode, pointerType, penSeen, contact, accepted) => {
    expect(acceptsPointer(mode, { pointerType, ...contact }, penSeen)).toBe(accepted);
  });

  it('cycles auto → pen → touch → auto', () => {
    expect([nextInputMode('auto'), nextInputMode('pen'), nextInputMode('touch')]).toEqual(['pen', 'touch', 'auto']);
  });
});

describe('inkSample', () => {
  const box = { left: 10, top: 20 };
  it.each<[event: InkPointer, pressure: number]>([
    [{ clientX: 15, clientY: 30, pointerType: 'pen', pressure: 0.05 }, 0.1],
    [{ clientX: 15, clientY: 30, pointerType: 'pen', pressure: 1.4 }, 1],
    [{ clientX: 15, clientY: 30, pointerType: 'pen', pressure: 0.6 }, 0.6],
    [{ clientX: 15, clientY: 30, pointerType: 'pen', pressure: 0 }, 0.25],
    [{ clientX: 15, clientY: 30, pointerType: 'pen' }, 0.25],
    [{ clientX: 15, clientY: 30, pointerType: 'mouse', pressure: 0.9 }, 0.5],
    [{ clientX: 15, clientY: 30, pointerType: 'touch', pressure: 1 }, 0.5],
  ])('%j draws with %s', (event, pressure) => {
    expect(inkSample(event, box)).toEqual([5, 10, pressure]);
  });

  it('takes the fallback type when the event has none', () => {
    expect(inkSample({ clientX: 0, clientY: 0, pressure: 0.7 }, { left: 0, top: 0 }, 'pen')).toEqual([0, 0, 0.7]);
  });
});

describe('inkAppendSamples', () => {
  const box = { left: 0, top: 0 };
  const at = (x: number, y: number, pressure = 0.5): InkPointer => ({ clientX: x, clientY: y, pressure });

  it.each<[name: string, start: InkStroke['pontos'], event: InkPointer, added: number, points: number[][]]>([
    ['a plain event', [], { ...at(1, 1), pointerType: 'mouse' }, 1, [[1, 1, 0.5]]],
    ['a repeat of the last sample', [[1, 1, 0.5]], { ...at(1, 1), pointerType: 'mouse' }, 0, [[1, 1, 0.5]]],
    [
      'coalesced events with duplicates, typed by the outer event',
      [[1, 1, 0.25]],
      { ...at(9, 9), pointerType: 'pen', getCoalescedEvents: () => [at(1, 1, 0.3), at(2, 2, 0.4), at(2, 2, 0.6), at(3, 2, 0.05)] },
      2,
      [
        [1, 1, 0.25],
        [2, 2, 0.4],
        [3, 2, 0.1],
      ],
    ],
    ['an empty coalesced list', [], { ...at(4, 5), pointerType: 'mouse', getCoalescedEvents: () => [] }, 1, [[4, 5, 0.5]]],
  ])('%s', (_name, start, event, added, points) => {
    const s = stroke({ pontos: start.map((p) => [...p] as InkStroke['pontos'][number]) });
    expect(inkAppendSamples(s, event, box)).toBe(added);
    expect(s.pontos).toEqual(points);
  });
});

describe('inkOutline', () => {
  it.each([
    [{ espessura: 8, borracha: true, tipoPonteiro: 'pen' as const }, true, { size: 24, thinning: 0, simulatePressure: false }],
    [{ espessura: 4, borracha: false, tipoPonteiro: 'pen' as const }, false, { size: 4, thinning: 0.55, simulatePressure: false }],
    [{ espessura: 2, borracha: false, tipoPonteiro: 'mouse' as const }, true, { size: 2, thinning: 0.55, simulatePressure: true }],
    [{ espessura: 4, borracha: false, tipoPonteiro: 'touch' as const }, true, { size: 4, simulatePressure: true }],
  ])('%j (last %s) uses %j', (s, last, expected) => {
    expect(inkOutlineOptions(s, last)).toMatchObject({
      ...expected,
      smoothing: 0.65,
      streamline: 0.4,
      start: { cap: true },
      end: { cap: true },
      last,
    });
  });

  it('makes an eraser band three widths wide', () => {
    const line = (borracha: boolean) =>
      inkOutline(stroke({ borracha, espessura: 8, tipoPonteiro: 'pen', pontos: [[0, 50, 0.5], [50, 50, 0.5], [100, 50, 0.5]] }));
    const spread = (points: number[][]) => {
      const ys = points.map(([, y]) => y);
      return Math.max(...ys) - Math.min(...ys);
    };
    expect(spread(line(true))).toBeGreaterThan(22);
    expect(spread(line(true))).toBeLessThan(26);
    expect(spread(line(false))).toBeLessThan(9);
  });
});

describe('inkFileName', () => {
  it.each([
    ['Anotação: Cálculo 1', '2026-03-07T09:05:00Z', 'Anotao Clculo 1 2026-03-07 09:05.png'],
    ['Anotação', '2026-12-31T23:59:59Z', 'Anotao 2026-12-31 23:59.png'],
    ['a_b-c.d/e', '2026-01-02T03:04:00+05:00', 'a_b-c.de 2026-01-01 22:04.png'],
  ])('%s at %s is %s', (titulo, iso, name) => {
    expect(inkFileName(titulo, new Date(iso))).toBe(name);
  });
});
