import { describe, expect, it } from 'vitest';
import {
  angleArc,
  angleAt,
  barsGeometry,
  PLOT_FUNCTIONS,
  plotScale,
  rangeOr,
  runPath,
  samplePlot,
  toFigureSpace,
  triangleGeometry,
} from './figureGeometry';

const defaultScale = plotScale(undefined, undefined);

describe('plot scale', () => {
  it('maps the range corners onto the plot frame', () => {
    const { sx, sy } = defaultScale;
    expect([sx(-6.3), sx(6.3), sy(-2), sy(2), sx(0), sy(0)]).toEqual([26, 310, 174, 8, 168, 91]);
  });

  it.each<[unknown, [number, number]]>([
    [[1, 5], [1, 5]],
    [['1', '5'], [1, 5]],
    [[5, 1], [5, 1]],
    [[3, 3], [-6.3, 6.3]],
    [['a', 2], [-6.3, 6.3]],
    [[Infinity, 2], [-6.3, 6.3]],
    [[1], [-6.3, 6.3]],
    ['1,5', [-6.3, 6.3]],
    [null, [-6.3, 6.3]],
  ])('domain %j is used as %j', (value, expected) => {
    expect(rangeOr(value, [-6.3, 6.3])).toEqual(expected);
  });
});

describe('samplePlot', () => {
  const runsOf = (name: string, a = 1, b = 1, scale = defaultScale) => samplePlot(PLOT_FUNCTIONS[name].fn, a, b, scale);

  it('breaks the tangent at its asymptotes, with no jump inside a run', () => {
    const runs = runsOf('tan');
    expect(runs.length).toBeGreaterThanOrEqual(4);
    for (const run of runs) {
      for (let i = 1; i < run.length; i += 1) expect(run[i][1]).toBeGreaterThan(run[i - 1][1]);
    }
  });

  it('draws ln only for x > 0 inside the range', () => {
    const runs = runsOf('ln');
    expect(runs).toHaveLength(1);
    expect(runs[0].every(([x, y]) => x > 0 && y >= -2 && y <= 2)).toBe(true);
  });

  it('leaves a gap at 0 for the inverse, and one-sample runs out', () => {
    const runs = runsOf('inversa');
    expect(runs).toHaveLength(2);
    expect(runs[0].every(([x]) => x < 0)).toBe(true);
    expect(runs[1].every(([x]) => x > 0)).toBe(true);
    const narrow = plotScale([-6.3, 6.3], [0.99, 1.01]);
    expect(samplePlot(Math.cos, 1, 1, narrow).every((run) => run.length > 1)).toBe(true);
  });

  it('counts a throwing function as a gap and writes paths with one decimal', () => {
    const runs = samplePlot((x) => {
      if (Math.abs(x) < 1) throw new Error('fora');
      return 0;
    }, 1, 1, defaultScale);
    expect(runs).toHaveLength(2);
    expect(runPath(runs[0].slice(0, 2), defaultScale)).toBe('M26.0 91.0 L27.2 91.0');
  });
});

describe('triangle', () => {
  it.each<[unknown, unknown, number, number]>([
    [3, 4, 3, 4],
    [-5, 0, 5, 4],
    ['abc', null, 3, 4],
    [0, '6', 3, 6],
  ])('sides %j and %j draw %i and %i', (oposto, adjacente, opposite, adjacent) => {
    const t = triangleGeometry(oposto, adjacente);
    expect([t.opposite, t.adjacent]).toEqual([opposite, adjacent]);
    expect(t.hypotenuse).toBeCloseTo(Math.hypot(opposite, adjacent));
  });

  it('scales the longer side to the space and names the angle', () => {
    const t = triangleGeometry(3, 4);
    // 140 / 3 limits the scale: the opposite side takes the full height.
    const expected = [46, 166, 46 + 4 * (140 / 3), 166, 46 + 4 * (140 / 3), 26];
    t.corners.flat().forEach((value, i) => expect(value).toBeCloseTo(expected[i]));
    expect(t.angle.toFixed(1)).toBe('36.9');
  });
});

describe('trigonometric circle', () => {
  const box = { left: 100, top: 50, width: 640, height: 400 };

  it.each<[string, number, number, number]>([
    ['straight down', 160, 200, 270],
    ['to the right', 320, 100, 0],
    ['up and left', 100, 40, 135],
  ])('a pointer %s sets %d°', (_name, x, y, degrees) => {
    const [fx, fy] = toFigureSpace(box.left + x * 2, box.top + y * 2, box);
    expect(angleAt(fx, fy)).toBe(degrees);
  });

  it('rounds to a tenth of a degree', () => {
    expect(angleAt(160 + 66 * Math.cos(0.5), 100 - 66 * Math.sin(0.5))).toBe(28.6);
  });

  it.each<[number, boolean]>([
    [30, false],
    [180, false],
    [270, true],
    [-90, true],
  ])('the arc to %d° takes the large arc: %s', (degrees, large) => {
    expect(angleArc(degrees).largeArc).toBe(large);
    expect(angleArc(degrees).path).not.toMatch(/NaN/);
  });
});

describe('bars', () => {
  it('draws the first eight finite values, by magnitude, values as given', () => {
    const itens = [
      { rotulo: 'queda livre', valor: -4 },
      { rotulo: 'b', valor: 'abc' },
      { rotulo: 'c', valor: 2 },
      { rotulo: 'd', valor: '1' },
      ...Array.from({ length: 7 }, (_, i) => ({ rotulo: `x${i}`, valor: i })),
    ];
    const bars = barsGeometry(itens);
    expect(bars).toHaveLength(8);
    expect(bars.slice(0, 3).map((b) => [b.label, b.value, b.height])).toEqual([
      ['queda livr', '-4', 148],
      ['c', '2', 74],
      ['d', '1', 37],
    ]);
    expect(bars[0].y).toBe(22);
  });

  it.each<[string, unknown]>([
    ['no list', { a: 1 }],
    ['only non-numbers', [{ valor: 'abc' }, null]],
  ])('draws nothing for %s', (_name, itens) => {
    expect(barsGeometry(itens)).toEqual([]);
  });

  it('keeps all-zero values at height 0', () => {
    expect(barsGeometry([{ valor: 0 }, { valor: 0 }]).map((b) => b.height)).toEqual([0, 0]);
  });
});
