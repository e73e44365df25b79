// The geometry of the lesson figures, free of React: every drawing lives in a 320 × 200 space and
// reads its numbers from the figure record defensively.
import { numberOr } from './figureSpec';

export const FIGURE_SIZE = { width: 320, height: 200, margin: 26 } as const;
export const FIGURE_PALETTE = ['#818cf8', '#34d399', '#fbbf24', '#f472b6'] as const;

/** The colour of the item at `index` (every entry counts, drawn or not). */
export const paletteColour = (index: number) => FIGURE_PALETTE[index % FIGURE_PALETTE.length];

export const PLOT_FUNCTIONS: Readonly<Record<string, { fn: (x: number) => number; label: string }>> = {
  sin: { fn: Math.sin, label: 'sen(x)' },
  cos: { fn: Math.cos, label: 'cos(x)' },
  tan: { fn: Math.tan, label: 'tan(x)' },
  exp: { fn: Math.exp, label: 'eˣ' },
  ln: { fn: Math.log, label: 'ln(x)' },
  log: { fn: Math.log10, label: 'log(x)' },
  log2: { fn: Math.log2, label: 'log₂(x)' },
  sqrt: { fn: Math.sqrt, label: '√x' },
  quadratica: { fn: (x) => x * x, label: 'x²' },
  cubica: { fn: (x) => x * x * x, label: 'x³' },
  inversa: { fn: (x) => 1 / x, label: '1/x' },
  modulo: { fn: Math.abs, label: '|x|' },
};

export const isPlotFunction = (name: unknown): name is string =>
  typeof name === 'string' && Object.prototype.hasOwnProperty.call(PLOT_FUNCTIONS, name);

/** A list member of a record, or an empty list for anything that is not one. */
export function listOf<T>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

/** Both ends of a pair when they are finite and different (a reversed pair stays), else the default. */
export function rangeOr(value: unknown, fallback: readonly [number, number]): [number, number] {
  if (Array.isArray(value) && value.length >= 2) {
    const lo = numberOr(value[0], NaN);
    const hi = numberOr(value[1], NaN);
    if (Number.isFinite(lo) && Number.isFinite(hi) && lo !== hi) return [lo, hi];
  }
  return [fallback[0], fallback[1]];
}

export const DEFAULT_DOMAIN = [-6.3, 6.3] as const;
export const DEFAULT_IMAGE = [-2, 2] as const;

export interface PlotScale {
  x0: number;
  x1: number;
  y0: number;
  y1: number;
  sx(x: number): number;
  sy(y: number): number;
}

export function plotScale(dominio: unknown, imagem: unknown): PlotScale {
  const [x0, x1] = rangeOr(dominio, DEFAULT_DOMAIN);
  const [y0, y1] = rangeOr(imagem, DEFAULT_IMAGE);
  return {
    x0,
    x1,
    y0,
    y1,
    sx: (x) => 26 + ((x - x0) / (x1 - x0)) * 284,
    sy: (y) => 174 - ((y - y0) / (y1 - y0)) * 166,
  };
}

export const PLOT_SAMPLES = 240;

export type PlotPoint = readonly [x: number, y: number];

/** Runs of samples of a·f(b·x) inside the range; anything else breaks the curve. */
export function samplePlot(fn: (x: number) => number, a: number, b: number, scale: PlotScale): PlotPoint[][] {
  const { x0, x1 } = scale;
  const lo = Math.min(scale.y0, scale.y1);
  const hi = Math.max(scale.y0, scale.y1);
  const runs: PlotPoint[][] = [];
  let run: PlotPoint[] = [];
  const close = () => {
    if (run.length > 1) runs.push(run);
    run = [];
  };
  for (let d = 0; d <= PLOT_SAMPLES; d += 1) {
    const x = x0 + ((x1 - x0) * d) / PLOT_SAMPLES;
    let y: number;
    try {
      y = a * fn(b * x);
    } catch {
      y = NaN;
    }
    if (Number.isFinite(y) && y >= lo && y <= hi) run.push([x, y]);
    else close();
  }
  close();
  return runs;
}

/** One SVG path for a run: move to its first point, straight lines through the rest, one decimal. */
export function runPath(run: readonly PlotPoint[], scale: PlotScale): string {
  return run
    .map(([x, y], i) => `${i === 0 ? 'M' : 'L'}${scale.sx(x).toFixed(1)} ${scale.sy(y).toFixed(1)}`)
    .join(' ');
}

/** A number as a figure shows it: at most two decimals, no trailing zeros. */
export const shortNumber = (n: number) => String(Number(n.toFixed(2)));

export interface TriangleGeometry {
  opposite: number;
  adjacent: number;
  hypotenuse: number;
  angle: number;
  corners: [PlotPoint, PlotPoint, PlotPoint];
}

export function triangleGeometry(oposto: unknown, adjacente: unknown): TriangleGeometry {
  const opposite = Math.abs(numberOr(oposto, 3)) || 3;
  const adjacent = Math.abs(numberOr(adjacente, 4)) || 4;
  const k = Math.min(230 / adjacent, 140 / opposite);
  const right = 46 + adjacent * k;
  return {
    opposite,
    adjacent,
    hypotenuse: Math.hypot(opposite, adjacent),
    angle: (Math.atan2(opposite, adjacent) * 180) / Math.PI,
    corners: [
      [46, 166],
      [right, 166],
      [right, 166 - opposite * k],
    ],
  };
}

export const CIRCLE = { cx: 160, cy: 100, r: 66 } as const;

const rad = (degrees: number) => (degrees * Math.PI) / 180;

export function circlePoint(degrees: number, r: number = CIRCLE.r): PlotPoint {
  return [CIRCLE.cx + r * Math.cos(rad(degrees)), CIRCLE.cy - r * Math.sin(rad(degrees))];
}

/** The arc from the positive x axis to the angle, counter-clockwise on screen. */
export function angleArc(degrees: number, r = 20): { path: string; largeArc: boolean } {
  const turn = ((degrees % 360) + 360) % 360;
  const [ex, ey] = circlePoint(turn, r);
  const largeArc = turn > 180;
  return {
    path: `M${CIRCLE.cx + r} ${CIRCLE.cy} A${r} ${r} 0 ${largeArc ? 1 : 0} 0 ${ex.toFixed(1)} ${ey.toFixed(1)}`,
    largeArc,
  };
}

/** The angle of a point of the 320 × 200 space around the circle's centre: 0 … 360, to 0.1°. */
export function angleAt(x: number, y: number): number {
  let degrees = (Math.atan2(-(y - CIRCLE.cy), x - CIRCLE.cx) * 180) / Math.PI;
  if (degrees < 0) degrees += 360;
  return Math.round(degrees * 10) / 10 || 0; // never -0
}

/** A pointer position mapped through the drawing's on-screen box into the 320 × 200 space. */
export function toFigureSpace(clientX: number, clientY: number, box: { left: number; top: number; width: number; height: number }): PlotPoint {
  const width = box.width || FIGURE_SIZE.width;
  const height = box.height || FIGURE_SIZE.height;
  return [((clientX - box.left) / width) * FIGURE_SIZE.width, ((clientY - box.top) / height) * FIGURE_SIZE.height];
}

export interface Bar {
  label: string;
  value: string;
  colour: string;
  x: number;
  y: number;
  width: number;
  height: number;
  centre: number;
}

export const MAX_BARS = 8;

export function barsGeometry(itens: unknown): Bar[] {
  const items = listOf<{ rotulo?: unknown; valor?: unknown }>(itens)
    .filter((item) => item !== null && typeof item === 'object' && Number.isFinite(numberOr(item.valor, NaN)))
    .slice(0, MAX_BARS);
  if (items.length === 0) return [];
  const values = items.map((item) => numberOr(item.valor, 0));
  const m = Math.max(...values.map(Math.abs)) || 1;
  const w = 278 / items.length;
  return items.map((item, i) => {
    const height = (Math.abs(values[i]) / m) * 148;
    return {
      label: String(item.rotulo ?? '').slice(0, 10),
      value: String(item.valor),
      colour: paletteColour(i),
      x: 26 + i * w + 4,
      y: 170 - height,
      width: w - 8,
      height,
      centre: 26 + i * w + w / 2,
    };
  });
}
