// Ink: strokes as pressure samples, their outlines (perfect-freehand) and the rules for which
// pointer may draw. Shared by the handwriting overlay and the paper stage's pen marks.
import { getStroke } from 'perfect-freehand';

export type InkPointerType = 'pen' | 'touch' | 'mouse';
export type InkSample = [x: number, y: number, pressure: number];

export interface InkStroke {
  cor: string;
  espessura: number;
  borracha: boolean;
  tipoPonteiro: InkPointerType;
  pontos: InkSample[];
  /** The finished outline; null while the stroke is live. */
  caminho: Path2D | null;
}

export const INK_COLOURS: ReadonlyArray<{ nome: string; cor: string }> = [
  { nome: 'branco', cor: '#e4e7f5' },
  { nome: 'índigo', cor: '#b5abfc' },
  { nome: 'esmeralda', cor: '#56d9a4' },
  { nome: 'âmbar', cor: '#eec75e' },
  { nome: 'rosa', cor: '#f06a6a' },
];
export const DEFAULT_INK_COLOUR = INK_COLOURS[0].cor;

export const INK_WIDTHS = [2, 4, 8] as const;
export const DEFAULT_INK_WIDTH = 4;

export const PAPER_COLOUR = '#161826';
export const PAPER_GRID_PX = 28;
export const PAPER_OPACITY_DEFAULT = 0.72;
export const PAPER_OPACITY_MAX = 0.95;
export const BIG_CONTACT_PX = 28;

export type InputMode = 'auto' | 'pen' | 'touch';

/** In the order the mode button cycles them. */
export const INPUT_MODES: ReadonlyArray<{ mode: InputMode; label: string; hint: string; title: string }> = [
  {
    mode: 'auto',
    label: 'Automático',
    hint: 'Escreva com caneta, dedo ou mouse.',
    title: 'Dedo funciona até a caneta ser detectada; depois, só caneta',
  },
  {
    mode: 'pen',
    label: 'Só caneta',
    hint: 'Só a caneta escreve: pode apoiar a mão na tela.',
    title: 'Ignora qualquer toque: apoie a mão à vontade',
  },
  { mode: 'touch', label: 'Dedo', hint: 'Escreva com o dedo.', title: 'Desenha com o dedo mesmo havendo caneta' },
];

export function nextInputMode(mode: InputMode): InputMode {
  const at = INPUT_MODES.findIndex((m) => m.mode === mode);
  return INPUT_MODES[(at + 1) % INPUT_MODES.length].mode;
}

export interface InkPointer {
  clientX: number;
  clientY: number;
  pointerType?: string;
  pressure?: number;
  width?: number;
  height?: number;
  getCoalescedEvents?: () => InkPointer[];
}

export interface InkBox {
  left: number;
  top: number;
}

const asPointerType = (type: string | undefined, fallback: InkPointerType): InkPointerType =>
  type === 'pen' || type === 'touch' || type === 'mouse' ? type : fallback;

/** A pen's pressure within 0.1 … 1, 0.25 for a pen that reports none; 0.5 for any other pointer. */
export function inkPressure(pointerType: string, pressure: unknown): number {
  if (pointerType !== 'pen') return 0.5;
  if (typeof pressure !== 'number' || !Number.isFinite(pressure) || pressure <= 0) return 0.25;
  return Math.min(1, Math.max(0.1, pressure));
}

export function inkSample(event: InkPointer, box: InkBox, fallback: InkPointerType = 'mouse'): InkSample {
  const type = asPointerType(event.pointerType, fallback);
  return [event.clientX - box.left, event.clientY - box.top, inkPressure(type, event.pressure)];
}

/** Appends the event's samples (its coalesced ones when offered) but consecutive duplicates. */
export function inkAppendSamples(stroke: InkStroke, event: InkPointer, box: InkBox): number {
  const coalesced = typeof event.getCoalescedEvents === 'function' ? event.getCoalescedEvents() : [];
  const events = coalesced.length > 0 ? coalesced : [event];
  const fallback = asPointerType(event.pointerType, 'mouse');
  let added = 0;
  for (const each of events) {
    const sample = inkSample(each, box, fallback);
    const last = stroke.pontos[stroke.pontos.length - 1];
    if (last && last[0] === sample[0] && last[1] === sample[1]) continue;
    stroke.pontos.push(sample);
    added += 1;
  }
  return added;
}

export function inkOutlineOptions(stroke: Pick<InkStroke, 'espessura' | 'borracha' | 'tipoPonteiro'>, last: boolean) {
  return {
    size: stroke.borracha ? stroke.espessura * 3 : stroke.espessura,
    thinning: stroke.borracha ? 0 : 0.55,
    smoothing: 0.65,
    streamline: 0.4,
    simulatePressure: stroke.tipoPonteiro !== 'pen',
    start: { cap: true },
    end: { cap: true },
    last,
  };
}

export function inkOutline(stroke: InkStroke, last = true): number[][] {
  return getStroke(stroke.pontos, inkOutlineOptions(stroke, last));
}

/** A closed path through the outline's points. */
export function outlinePath(points: number[][]): Path2D {
  const path = new Path2D();
  points.forEach(([x, y], i) => (i === 0 ? path.moveTo(x, y) : path.lineTo(x, y)));
  path.closePath();
  return path;
}

/** Fills the stroke's outline; an eraser clears the ink under it. */
export function drawInkStroke(context: CanvasRenderingContext2D, stroke: InkStroke, path: Path2D): void {
  context.fillStyle = stroke.cor;
  if (stroke.borracha) context.globalCompositeOperation = 'destination-out';
  context.fill(path);
  context.globalCompositeOperation = 'source-over';
}

export function isBigContact(event: Pick<InkPointer, 'width' | 'height'>): boolean {
  return (event.width ?? 0) >= BIG_CONTACT_PX || (event.height ?? 0) >= BIG_CONTACT_PX;
}

export function acceptsPointer(
  mode: InputMode,
  event: Pick<InkPointer, 'pointerType' | 'width' | 'height'>,
  penSeen: boolean,
): boolean {
  if (mode === 'pen') return event.pointerType === 'pen';
  if (mode === 'touch') return true;
  if (event.pointerType === 'pen') return true;
  return !penSeen || !isBigContact(event);
}

/** The saved page's name: the title's plain characters, then the UTC date and time. */
export function inkFileName(titulo: string, at: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  const kept = titulo.replace(/[^A-Za-z0-9_\s.-]/g, '');
  const date = `${at.getUTCFullYear()}-${pad(at.getUTCMonth() + 1)}-${pad(at.getUTCDate())}`;
  return `${kept} ${date} ${pad(at.getUTCHours())}:${pad(at.getUTCMinutes())}.png`;
}
