import { describe, expect, it } from 'vitest';
import {
  addUserAnnotation,
  blockClick,
  clearPageAnnotations,
  finishBox,
  finishStroke,
  inkPath,
  newAnnotationId,
  noteRectAt,
  PAPER_COLOURS,
  PAPER_TOOLS,
  pointToPage,
  removeUserAnnotation,
  textUnder,
  undoUserAnnotation,
  type PagePoint,
} from './paperAnnotations';
import type { UserAnnotation } from './paperRecords';

const BOX = { left: 100, top: 50, width: 400, height: 500 };
const mark = (id: string, page?: number): UserAnnotation =>
  ({ id, page, kind: 'highlight', rect: [0, 0, 1, 1], color: '#f3b34c' }) as UserAnnotation;

describe('tables', () => {
  it('starts with amber and "pan"', () => {
    expect(PAPER_COLOURS[0]).toEqual({ id: 'amber', hex: '#f3b34c', label: 'Amarelo' });
    expect(PAPER_TOOLS.map((t) => t.key)).toEqual(['pan', 'zoom_select', 'highlight', 'underline', 'pen', 'note', 'eraser']);
  });
});

describe('pointToPage', () => {
  it.each([
    ['the middle', 300, 300, 0.7, [0.5, 0.5, 0.7]],
    ['rounded to 4 and 3 decimals', 101, 51, 0.12345, [0.0025, 0.002, 0.15]],
    ['clamped to the page', 20, 900, 1.5, [0, 1, 1]],
    ['no pressure', 300, 300, 0, [0.5, 0.5, 0.5]],
    ['NaN pressure', 300, 300, Number.NaN, [0.5, 0.5, 0.5]],
    ['a faint pen', 300, 300, 0.05, [0.5, 0.5, 0.15]],
    ['a pen of 0.3337', 300, 300, 0.3337, [0.5, 0.5, 0.334]],
  ] as const)('%s', (_, x, y, p, point) => expect(pointToPage(BOX, x, y, p)).toEqual(point));

  it('gives the middle without a page', () => expect(pointToPage(null, 3, 4, 0.9)).toEqual([0.5, 0.5, 0.5]));
});

describe('the list of marks', () => {
  it('adds a mark at the end with its id, page, colour and time', () => {
    const now = new Date('2026-05-04T10:00:00.000Z');
    const list = addUserAnnotation([mark('a')], { kind: 'note', rect: [0.1, 0.1, 0.2, 0.2], text: 'x' }, {
      page: 3,
      color: '#4ecdc4',
      now,
      random: () => 0.5,
    });
    expect(list[0].id).toBe('a');
    expect(list[1]).toEqual({
      id: `usr-${now.getTime()}-iiiii`,
      page: 3,
      color: '#4ecdc4',
      created_at: '2026-05-04T10:00:00.000Z',
      kind: 'note',
      rect: [0.1, 0.1, 0.2, 0.2],
      text: 'x',
    });
  });

  it('makes ids of five base-36 characters even from a poor random source', () => {
    expect(newAnnotationId(7, () => 0.9999999)).toBe('usr-7-zzzzz');
    expect(newAnnotationId(7, () => 1)).toBe('usr-7-zzzzz');
    expect(newAnnotationId(7, () => -1)).toBe('usr-7-00000');
  });

  it('removes by id, undoes the last of any page and clears one page (no page counts as 1)', () => {
    const list = [mark('p1', 1), mark('none'), mark('p3', 3), mark('late-p1', 1)];
    expect(removeUserAnnotation(list, 'p3').map((m) => m.id)).toEqual(['p1', 'none', 'late-p1']);
    expect(undoUserAnnotation(list).map((m) => m.id)).toEqual(['p1', 'none', 'p3']);
    expect(clearPageAnnotations(list, 1).map((m) => m.id)).toEqual(['p3']);
    expect(undoUserAnnotation([])).toEqual([]);
  });
});

describe('gestures', () => {
  const blocks = [
    { id: 'a', text: 'Primeiro bloco.', bbox: [0.1, 0.1, 0.9, 0.2] },
    { id: 'b', text: 'Segundo bloco.', bbox: [0.1, 0.3, 0.9, 0.4] },
    { id: 'c', text: 'Sem caixa.' },
  ];
  const p = (x: number, y: number): PagePoint => [x, y, 0.5];

  it.each([
    ['0.03 wide and 0.01 high counts', p(0.2, 0.15), p(0.23, 0.16), true],
    ['0.02 by 0.01 is dropped', p(0.2, 0.15), p(0.22, 0.16), false],
    ['thin but tall counts', p(0.2, 0.1), p(0.2, 0.13), true],
    ['a click is dropped', p(0.2, 0.15), p(0.2, 0.15), false],
  ])('a box %s', (_, start, end, kept) => {
    expect(finishBox('highlight', start, end, blocks, 1) !== null).toBe(kept);
  });

  it('highlights the overlapped blocks in block order, from any drag direction', () => {
    expect(finishBox('underline', p(0.5, 0.35), p(0.2, 0.15), blocks, 1)).toEqual({
      kind: 'mark',
      fields: { kind: 'underline', rect: [0.2, 0.15, 0.5, 0.35], text: 'Primeiro bloco. Segundo bloco.' },
    });
  });

  it('names an empty region by its page, for a mark and for a zoom', () => {
    expect(textUnder(blocks, [0.1, 0.5, 0.2, 0.6], 4)).toBe('Região selecionada na página 4');
    expect(finishBox('zoom_select', p(0.1, 0.5), p(0.3, 0.6), blocks, 4)).toEqual({
      kind: 'zoom',
      request: {
        excerpt: 'Região selecionada na página 4',
        page_number: 4,
        pdf_rect: [0.1, 0.5, 0.3, 0.6],
        zoom_kind: 'pdf_region',
        concept_name: 'Região selecionada na página 4',
      },
    });
  });

  it('cuts 500 characters to 220 for marks, 800 and 72 for a zoom', () => {
    const long = [{ text: 'x'.repeat(250), bbox: [0, 0, 1, 0.5] }, { text: 'y'.repeat(249), bbox: [0, 0.5, 1, 1] }];
    const box = finishBox('highlight', p(0, 0), p(1, 1), long, 1);
    expect(box?.kind === 'mark' && box.fields.text).toHaveLength(220);
    const moreThan800 = [{ text: 'z'.repeat(900), bbox: [0, 0, 1, 1] }];
    const zoom = finishBox('zoom_select', p(0, 0), p(1, 1), moreThan800, 1);
    expect(zoom?.kind === 'zoom' && [zoom.request.excerpt.length, zoom.request.concept_name.length]).toEqual([800, 72]);
    const clicked = blockClick('zoom_select', moreThan800[0], 1);
    expect(clicked?.kind === 'zoom' && clicked.request.excerpt.length).toBe(900);
  });

  it('asks nothing of the other tools', () => {
    expect(finishBox('pen', p(0, 0), p(1, 1), blocks, 1)).toBeNull();
    expect(blockClick('eraser', blocks[0], 1)).toBeNull();
  });

  it('takes a block without a box at the default rectangle', () => {
    expect(blockClick('highlight', blocks[2], 2)).toEqual({
      kind: 'mark',
      fields: { kind: 'highlight', rect: [0.08, 0.18, 0.92, 0.3], text: 'Sem caixa.' },
    });
  });

  it('drops a pen tap and spans a stroke of two points', () => {
    expect(finishStroke([p(0.3, 0.3)])).toBeNull();
    expect(finishStroke([p(0.4, 0.1), [0.2, 0.5, 0.8]])).toEqual({
      kind: 'ink',
      rect: [0.2, 0.1, 0.4, 0.5],
      points: [
        [0.4, 0.1, 0.5],
        [0.2, 0.5, 0.8],
      ],
    });
  });

  it('places a note composer just above and left of the point', () => {
    const rect = noteRectAt(p(0.01, 0.5));
    expect(rect[0]).toBe(0);
    expect(rect[1]).toBeCloseTo(0.485, 10);
    expect(rect[2]).toBeCloseTo(0.29, 10);
    expect(rect[3]).toBeCloseTo(0.55, 10);
    expect(noteRectAt(p(0.9, 0.98))[2]).toBe(1);
  });
});

describe('inkPath', () => {
  it.each([
    ['no list', undefined, ''],
    ['an empty list', [], ''],
    ['one point is a dot of radius 3', [[0.5, 0.5, 0.5]], 'M497 647a3 3 0 1 0 6 0a3 3 0 1 0 -6 0Z'],
    ['a dot in a shorter box', [[0.1, 0.5, Number.NaN]], 'M97 500a3 3 0 1 0 6 0a3 3 0 1 0 -6 0Z'],
  ])('%s', (_, points, path) => {
    const box = path.includes('500') ? 1000 : 1294;
    expect(inkPath(points as number[][] | undefined, box)).toBe(path);
  });

  it('outlines a stroke as one closed polygon with one-decimal coordinates inside the box', () => {
    const path = inkPath([
      [0.1, 0.1, 0.5],
      [0.2, 0.15, 0.9],
      [0.3, 0.2, Number.NaN],
    ]);
    expect(path).toMatch(/^M[\d.]+ [\d.]+(L[\d.]+ [\d.]+)+Z$/);
    const numbers = path.match(/[\d.]+/g)!.map(Number);
    numbers.forEach((n) => expect(Math.round(n * 10) / 10).toBe(n));
    const xs = numbers.filter((_, i) => i % 2 === 0);
    expect(Math.min(...xs)).toBeGreaterThan(80);
    expect(Math.max(...xs)).toBeLessThan(320);
  });

  it('draws a firmer pen wider', () => {
    const width = (p: number) => {
      const ys = inkPath([
        [0.1, 0.5, p],
        [0.5, 0.5, p],
      ])
        .match(/[\d.]+ ([\d.]+)/g)!
        .map((pair) => Number(pair.split(' ')[1]));
      return Math.max(...ys) - Math.min(...ys);
    };
    expect(width(1)).toBeGreaterThan(width(0.15));
  });
});
