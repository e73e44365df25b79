// A lesson figure described as data. Which members apply depends on `kind`; members that do not
// apply are ignored, and every number is read with `numberOr`, since the service writes them
// freely (numbers, numeric texts, nothing).
export type FigureKind = 'funcao' | 'triangulo_retangulo' | 'circulo_trigonometrico' | 'barras' | 'widget';

export interface PlotFunctionSpec {
  nome?: unknown;
  a?: unknown;
  b?: unknown;
  rotulo?: string | null;
}

export interface BarItemSpec {
  rotulo?: unknown;
  valor?: unknown;
}

export interface FigureSpec {
  kind?: FigureKind | string | null;
  /** Text under the figure; also the drawing's accessible label. */
  caption?: string | null;
  interativo?: boolean | null;
  funcoes?: PlotFunctionSpec[] | null;
  dominio?: unknown;
  imagem?: unknown;
  oposto?: unknown;
  adjacente?: unknown;
  rotulo_angulo?: string | null;
  angulo_graus?: unknown;
  itens?: BarItemSpec[] | null;
  /** The widget's HTML document text. */
  html?: unknown;
  /** The widget frame's wanted height in CSS pixels. */
  altura?: unknown;
}

/** The number a value stands for when that is finite ("12" is 12), else the fallback. */
export function numberOr(value: unknown, fallback: number): number {
  if (typeof value === 'number') return Number.isFinite(value) ? value : fallback;
  if (typeof value === 'string' && value.trim() !== '') {
    const n = Number(value);
    return Number.isFinite(n) ? n : fallback;
  }
  return fallback;
}
