import { describe, expect, it } from 'vitest';
import {
  narrowFit,
  cameraRect,
  clampUnit,
  focusCameraRect,
  hexColour,
  inkBoxHeight,
  lecturerMarksOn,
  limitPage,
  marginEntries,
  pageCountOf,
  pageRecordOf,
  scrollTarget,
  stripProgress,
  wheelZoom,
  zoomIn,
  zoomOut,
  zoomPercent,
} from './stageGeometry';

const LETTER = { width: 612, height: 792 };
const VIEW = { width: 900, height: 600 };

describe('clampUnit', () => {
  it.each([
    [0.4, 0.4],
    [-2, 0],
    [3, 1],
    [Number.NaN, 0],
    [Infinity, 0],
    ['0.5', 0],
    [undefined, 0],
  ])('%s → %s', (v, out) => expect(clampUnit(v)).toBe(out));
});

describe('camera rectangles', () => {
  it.each([
    ['a whole camera', { x: 0.1, y: 0.2, w: 0.3, h: 0.1 }, [0.1, 0.2, 0.4, 0.30000000000000004]],
    ['missing size takes 0.8 × 0.28', { x: 0.1, y: 0.5 }, [0.1, 0.5, 0.9, 0.78]],
    ['zero size counts as missing', { x: 0, y: 0, w: 0, h: 0 }, [0, 0, 0.8, 0.28]],
    ['corners are clamped', { x: 0.5, y: 0.9, w: 0.8, h: 0.28 }, [0.5, 0.9, 1, 1]],
    ['values that are no finite numbers count as absent', { x: Number.NaN, y: 0.1, w: Infinity, h: 'big' }, [0, 0.1, 0.8, 0.38]],
  ])('%s', (_, camera, rect) => {
    const got = cameraRect(camera);
    expect(got).not.toBeNull();
    got!.forEach((v, i) => expect(v).toBeCloseTo(rect[i] as number, 10));
  });

  it('has none without a camera', () => {
    expect(cameraRect(null)).toBeNull();
    expect(cameraRect(undefined)).toBeNull();
    expect(focusCameraRect(null)).toBeNull();
  });

  it('"Foco do Professor" takes 0.3 for a missing height and clamps nothing', () => {
    expect(focusCameraRect({ x: 0.5, y: 0.9 })).toEqual([0.5, 0.9, 1.3, 1.2]);
  });
});

describe('scrollTarget on a letter page in a 900 × 600 view', () => {
  it.each([
    [[0.1, 0.5, 0.4, 0.78], 1, 0, 318.6],
    [[0.1, 0.5, 0.4, 0.78], 2, 0, 865.3],
    [[0.5, 0.2, 1, 0.4], 1, 117, 28.2],
  ] as const)('%j at zoom %s → left %s, top ≈ %s', (rect, zoom, left, top) => {
    const target = scrollTarget([...rect], zoom, LETTER, VIEW);
    expect(target.left).toBeCloseTo(left, 1);
    expect(target.top).toBeCloseTo(top, 1);
  });

  it('takes letter proportions for a record without sizes and never goes below 0', () => {
    expect(scrollTarget([0, 0, 0.1, 0.1], 1, {}, VIEW)).toEqual({ left: 0, top: 0 });
    expect(scrollTarget([0.1, 0.5, 0.4, 0.78], 1, null, VIEW).top).toBeCloseTo(318.6, 1);
  });
});

describe('zoom steps', () => {
  const walk = (step: (z: number) => number, times: number) => {
    const seen: number[] = [];
    let z = 1;
    for (let i = 0; i < times; i += 1) seen.push((z = step(z)));
    return seen;
  };

  it('goes down to 0.75 and stays there', () => {
    expect(walk(zoomOut, 3)).toEqual([0.85, 0.75, 0.75]);
  });

  it('goes up by 0.18 to 2.4', () => {
    expect(walk(zoomIn, 9)).toEqual([1.18, 1.36, 1.54, 1.72, 1.9, 2.08, 2.26, 2.4, 2.4]);
  });

  it.each([
    [1, -1, 1.12],
    [1, 3, 0.88],
    [0.8, 1, 0.75],
    [2.35, -1, 2.4],
  ])('a Ctrl wheel turn from %s with delta %s gives %s', (z, delta, out) => expect(wheelZoom(z, delta)).toBe(out));

  it('shows the factor in percent', () => expect(zoomPercent(1.18)).toBe('118%'));
});

describe('pages', () => {
  it.each([
    [{ page_count: 4, pages_meta: [{}] }, 4],
    [{ page_count: 0, pages_meta: [{}, {}] }, 2],
    [{ pages_meta: [] }, 1],
    [{ page_count: -3 }, 1],
    [null, 1],
  ])('page count of %j is %s', (paper, count) => expect(pageCountOf(paper)).toBe(count));

  it.each([
    [9, 3, 3],
    [0, 3, 1],
    [2, 3, 2],
    [Number.NaN, 3, null],
    [undefined, 3, null],
  ])('page %s within %s pages is %s', (page, count, out) => expect(limitPage(page, count)).toBe(out));

  it('finds the record by number, then by position, else a letter page', () => {
    const pages = [
      { page: 2, width: 500, height: 700, blocks: [{ id: 'b' }] },
      { page: 7, blocks: null },
    ];
    expect(pageRecordOf(pages, 2)).toMatchObject({ page: 2, width: 500, height: 700, blocks: [{ id: 'b' }] });
    expect(pageRecordOf(pages, 1)).toMatchObject({ page: 1, width: 500 });
    expect(pageRecordOf(pages, 7)).toEqual({ page: 7, width: 612, height: 792, blocks: [] });
    expect(pageRecordOf(undefined, 5)).toEqual({ page: 5, width: 612, height: 792, blocks: [] });
  });

  it.each([
    [LETTER, 1294],
    [{ width: 50, height: 50 }, 1000],
    [{}, 1294],
    [{ width: 842, height: 595 }, 707],
  ])('inkBoxHeight of %j is %s', (record, out) => expect(inkBoxHeight(record)).toBe(out));

  it.each([
    [0, 8],
    [0.5, 50],
    [1.4, 100],
    [Number.NaN, 8],
  ])('the strip fill for %s is %s %%', (p, out) => expect(stripProgress(p)).toBe(out));
});

describe('hexColour', () => {
  it.each([
    ['#AbCdEf', '#AbCdEf'],
    ['#abc', '#aabbcc'],
    ['rgb(1,2,3)', '#9184d9'],
    ['#abcd', '#9184d9'],
    [undefined, '#9184d9'],
  ])('%s → %s', (v, out) => expect(hexColour(v, '#9184d9')).toBe(out));
});

describe('lecturer marks and the margin column', () => {
  const step = {
    page: 2,
    screen_note: 'Nota da tela',
    agent_annotations: [
      { id: 'a', kind: 'margin_note', rect: [0.1, 0.5, 0.3, 0.6] },
      { id: 'b', kind: 'sparkle', page: 2 },
      { id: 'c', kind: 'underline', page: 1 },
      { id: 'd', kind: 'margin_note', rect: [0.1, 0.7, 0.3, 0.8], label: 'Definição', text: 'h > 0' },
    ],
  };
  const action = { page: 2, agent_annotations: [{ id: 'z', kind: 'box', rect: [0.2, 0.2, 0.4, 0.4] }] };

  it("takes the step's marks of the page, then the zoom's, with defaults", () => {
    const marks = lecturerMarksOn(step, action, 2, true);
    expect(marks.map((m) => [m.key, m.kind])).toEqual([
      ['step:a', 'margin_note'],
      ['step:b', 'highlight'],
      ['step:d', 'margin_note'],
      ['zoom:z', 'box'],
    ]);
    expect(marks[1]).toMatchObject({ rect: [0.08, 0.2, 0.9, 0.32], color: '#9184d9' });
    expect(marks[0].text).toBe('Nota da tela');
    expect(lecturerMarksOn(step, action, 1, true).map((m) => m.key)).toEqual(['step:c']);
  });

  it('puts a mark without page on its carrier’s page, else on page 1', () => {
    expect(lecturerMarksOn({ agent_annotations: [{ id: 'x' }] }, null, 1, true)).toHaveLength(1);
  });

  it('has none while hidden, so only the user notes stay in the margin', () => {
    expect(lecturerMarksOn(step, action, 2, false)).toEqual([]);
    const entries = marginEntries([], [{ id: 'u1', rect: [0.1, 0.9, 0.2, 1], text: 'minha' }]);
    expect(entries.map((e) => e.number)).toEqual(['N1']);
  });

  it('orders by the top of the rect and keeps the numbers given before', () => {
    const marks = lecturerMarksOn(step, null, 2, true);
    const entries = marginEntries(marks, [{ id: 'u1', rect: [0.5, 0.1, 0.7, 0.2], text: 'Revisar', color: '#4ecdc4' }]);
    expect(entries.map((e) => [e.number, e.label])).toEqual([
      ['N1', 'Sua Nota'],
      ['P1', 'Nota do Professor'],
      ['P2', 'Definição'],
    ]);
    expect(entries[0]).toMatchObject({ userId: 'u1', color: '#4ecdc4' });
    expect(entries[1].userId).toBeNull();
  });

  it('keeps the given order for equal tops and uses the margin defaults', () => {
    const entries = marginEntries(lecturerMarksOn({ agent_annotations: [{ id: 'p', kind: 'margin_note' }] }, null, 1, true), [
      { id: 'u', rect: [0.5, 0.2, 0.6, 0.3] },
    ]);
    expect(entries.map((e) => e.number)).toEqual(['P1', 'N1']);
    expect(entries[0].rect).toEqual([0.08, 0.2, 0.9, 0.3]);
  });
});

describe('narrowFit', () => {
  it.each([
    ['a 390-pixel window\'s stage', 390, 0.5284],
    ['a stage just wide enough for the page', 706, 1],
    ['a wide stage', 900, 1],
    ['a stage not measured yet', 0, 1],
    ['a stage with no width at all', Number.NaN, 1],
  ])('%s (%s px) draws the page at %s', (_, width, factor) => {
    expect(narrowFit(width)).toBe(factor);
  });
});
