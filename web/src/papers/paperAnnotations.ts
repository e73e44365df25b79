// The user's marks on a paper's page: tools, colours, the gestures that make marks, and the ink's
// outline. No React here; the stage keeps the gesture state and calls these.
import { inkOutline, type InkSample } from '../study/kit/inkOutline';
import { clampUnit, rectOr, round4 } from './stageGeometry';
import type { UserAnnotation, PageRect } from './paperRecords';

/** What a gesture of the tool "Zoom Cognitivo" asks the lecturer to explain. */
export interface PaperZoomRequest {
  excerpt: string;
  page_number: number;
  pdf_rect: PageRect;
  zoom_kind: 'pdf_region';
  concept_name: string;
}

export const PAPER_COLOURS = [
  { id: 'amber', hex: '#f3b34c', label: 'Amarelo' },
  { id: 'violet', hex: '#9184d9', label: 'Violeta' },
  { id: 'teal', hex: '#4ecdc4', label: 'Turquesa' },
  { id: 'coral', hex: '#ff6b6b', label: 'Coral' },
] as const;
export type PaperColour = (typeof PAPER_COLOURS)[number];

export type PaperToolKey = 'pan' | 'zoom_select' | 'highlight' | 'underline' | 'pen' | 'note' | 'eraser';
export type PaperToolIcon =
  | 'HandGrabbing'
  | 'Sparkle'
  | 'HighlighterCircle'
  | 'TextUnderline'
  | 'PencilLine'
  | 'NotePencil'
  | 'Eraser';

export interface PaperTool {
  key: PaperToolKey;
  label: string;
  icon: PaperToolIcon;
  hint: string;
}

/** In toolbar order; the first is chosen each time the stage mounts. */
export const PAPER_TOOLS: readonly PaperTool[] = [
  {
    key: 'pan',
    label: 'Mover',
    icon: 'HandGrabbing',
    hint: 'Arraste a folha do PDF para navegar livremente pela página ampliada',
  },
  {
    key: 'zoom_select',
    label: 'Zoom Cognitivo',
    icon: 'Sparkle',
    hint: 'Clique num parágrafo ou arraste uma caixa no PDF para o Professor destrinchar os fundamentos',
  },
  {
    key: 'highlight',
    label: 'Grifar',
    icon: 'HighlighterCircle',
    hint: 'Clique num parágrafo ou arraste sobre o PDF para passar marca-texto',
  },
  {
    key: 'underline',
    label: 'Sublinhar',
    icon: 'TextUnderline',
    hint: 'Clique num bloco ou arraste sobre equações e frases para sublinhar',
  },
  {
    key: 'pen',
    label: 'Escrever',
    icon: 'PencilLine',
    hint: 'Escreva ou desenhe à mão livre diretamente sobre o PDF (suporta caneta, toque ou mouse)',
  },
  {
    key: 'note',
    label: 'Anotar',
    icon: 'NotePencil',
    hint: 'Clique em qualquer ponto do PDF para adicionar uma nota na margem lateral',
  },
  {
    key: 'eraser',
    label: 'Apagar',
    icon: 'Eraser',
    hint: 'Clique sobre qualquer grifo, traço ou nota sua para apagar',
  },
];

export const COLOUR_TOOLS: readonly PaperToolKey[] = ['highlight', 'underline', 'pen', 'note'];

export const toolOf = (key: PaperToolKey): PaperTool => PAPER_TOOLS.find((tool) => tool.key === key) ?? PAPER_TOOLS[0];

/** The page cursor of each tool. */
export function toolCursor(key: PaperToolKey): string {
  if (key === 'pan') return 'grab';
  if (key === 'zoom_select') return 'zoom-in';
  if (key === 'eraser') return 'pointer';
  return 'crosshair';
}

/** Tools whose drag draws on the page rather than scrolling it. */
export const drawsOnPage = (key: PaperToolKey): boolean =>
  key === 'pen' || key === 'highlight' || key === 'underline' || key === 'zoom_select';

export const HIGHLIGHT_TEXT_MAX = 220;
export const ZOOM_EXCERPT_MAX = 800;
export const CONCEPT_NAME_MAX = 72;
const MIN_BOX_W = 0.025;
const MIN_BOX_H = 0.015;
const BLOCK_RECT_DEFAULT: PageRect = [0.08, 0.18, 0.92, 0.3];
const OVERLAP_BBOX_DEFAULT: PageRect = [0, 0, 0, 0];

/** The text's first n characters (whole code points, so no half of a pair is left). */
export function cut(text: string, n: number): string {
  const chars = Array.from(text);
  return chars.length <= n ? text : chars.slice(0, n).join('');
}

const BASE36 = '0123456789abcdefghijklmnopqrstuvwxyz';

/** "usr-", the time in milliseconds, "-" and five random base-36 characters. */
export function newAnnotationId(now: number, random: () => number = Math.random): string {
  let tail = '';
  for (let i = 0; i < 5; i += 1) tail += BASE36[Math.min(35, Math.floor(Math.max(0, random()) * 36))];
  return `usr-${now}-${tail}`;
}

export type PagePoint = InkSample;

export interface PageBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** A pointer position as page fractions (4 decimals) with its pressure (3 decimals). */
export function pointToPage(box: PageBox | null | undefined, clientX: number, clientY: number, pressure: unknown = 0.5): PagePoint {
  if (!box) return [0.5, 0.5, 0.5];
  const x = round4(clampUnit((clientX - box.left) / Math.max(1, box.width)));
  const y = round4(clampUnit((clientY - box.top) / Math.max(1, box.height)));
  const p =
    typeof pressure === 'number' && Number.isFinite(pressure) && pressure > 0 ? Math.min(1, Math.max(0.15, pressure)) : 0.5;
  return [x, y, Math.round(p * 1000) / 1000];
}

/** The fields of a new mark: everything but what the gesture gives. */
export type AnnotationFields = Pick<UserAnnotation, 'kind' | 'rect'> & Partial<Pick<UserAnnotation, 'text' | 'points'>>;

export function addUserAnnotation(
  list: readonly UserAnnotation[],
  fields: AnnotationFields,
  context: { page: number; color: string; now: Date; random?: () => number },
): UserAnnotation[] {
  const mark = {
    id: newAnnotationId(context.now.getTime(), context.random),
    page: context.page,
    color: context.color,
    created_at: context.now.toISOString(),
    ...fields,
  } as UserAnnotation;
  return [...list, mark];
}

export const removeUserAnnotation = (list: readonly UserAnnotation[], id: string): UserAnnotation[] =>
  list.filter((mark) => mark.id !== id);

/** Undo takes the last mark of the whole list, whatever its page. */
export const undoUserAnnotation = (list: readonly UserAnnotation[]): UserAnnotation[] => list.slice(0, -1);

export const markPage = (mark: { page?: unknown }): number =>
  typeof mark.page === 'number' && Number.isFinite(mark.page) ? mark.page : 1;

export const clearPageAnnotations = (list: readonly UserAnnotation[], page: number): UserAnnotation[] =>
  list.filter((mark) => markPage(mark) !== page);

export const userMarksOn = (list: readonly UserAnnotation[], page: number): UserAnnotation[] =>
  list.filter((mark) => markPage(mark) === page);

/** The composer's rectangle for a note placed at a point. */
export function noteRectAt([x, y]: PagePoint): PageRect {
  return [clampUnit(x - 0.02), clampUnit(y - 0.015), clampUnit(x + 0.28), clampUnit(y + 0.05)];
}

export const blockRect = (block: { bbox?: unknown }): PageRect => rectOr(block.bbox, BLOCK_RECT_DEFAULT);

interface BlockLike {
  text?: unknown;
  bbox?: unknown;
}

/** The text of the blocks a box overlaps, in block order; else a name for the region. */
export function textUnder(blocks: readonly BlockLike[], rect: PageRect, page: number): string {
  const [x0, y0, x1, y1] = rect;
  const text = blocks
    .filter((block) => {
      const [bx0, by0, bx1, by1] = rectOr(block.bbox, OVERLAP_BBOX_DEFAULT);
      return bx1 >= x0 && bx0 <= x1 && by1 >= y0 && by0 <= y1;
    })
    .map((block) => (typeof block.text === 'string' ? block.text : ''))
    .join(' ')
    .trim();
  return text || `Região selecionada na página ${page}`;
}

export type GestureOutcome =
  | { kind: 'zoom'; request: PaperZoomRequest }
  | { kind: 'mark'; fields: AnnotationFields }
  | null;

function outcomeFor(tool: PaperToolKey, rect: PageRect, text: string, page: number, excerptMax: number): GestureOutcome {
  if (tool === 'zoom_select') {
    return {
      kind: 'zoom',
      request: {
        excerpt: cut(text, excerptMax),
        page_number: page,
        pdf_rect: rect,
        zoom_kind: 'pdf_region',
        concept_name: cut(text, CONCEPT_NAME_MAX),
      },
    };
  }
  if (tool === 'highlight' || tool === 'underline') {
    return { kind: 'mark', fields: { kind: tool, rect, text: cut(text, HIGHLIGHT_TEXT_MAX) } };
  }
  return null;
}

/** A released box: too small in both directions does nothing; else a zoom or a mark. */
export function finishBox(
  tool: PaperToolKey,
  start: PagePoint,
  end: PagePoint,
  blocks: readonly BlockLike[],
  page: number,
): GestureOutcome {
  const x0 = Math.min(start[0], end[0]);
  const y0 = Math.min(start[1], end[1]);
  const x1 = Math.max(start[0], end[0]);
  const y1 = Math.max(start[1], end[1]);
  if (x1 - x0 < MIN_BOX_W && y1 - y0 < MIN_BOX_H) return null;
  const rect: PageRect = [round4(x0), round4(y0), round4(x1), round4(y1)];
  return outcomeFor(tool, rect, textUnder(blocks, rect, page), page, ZOOM_EXCERPT_MAX);
}

/** A click on a text block: its whole text goes to a zoom, 220 characters to a mark. */
export function blockClick(tool: PaperToolKey, block: BlockLike, page: number): GestureOutcome {
  const text = typeof block.text === 'string' ? block.text : '';
  return outcomeFor(tool, blockRect(block), text, page, Infinity);
}

/** A finished stroke: two points or more make an "ink" mark spanning them. */
export function finishStroke(points: readonly PagePoint[]): AnnotationFields | null {
  if (points.length < 2) return null;
  const xs = points.map((p) => p[0]);
  const ys = points.map((p) => p[1]);
  return {
    kind: 'ink',
    rect: [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)],
    points: points.map((p) => [p[0], p[1], p[2]] as PagePoint),
  };
}

/** The box drawn while dragging, from its smaller corner, in page fractions. */
export function dragBox(start: PagePoint, end: PagePoint): { left: number; top: number; width: number; height: number } {
  return {
    left: Math.min(start[0], end[0]),
    top: Math.min(start[1], end[1]),
    width: Math.abs(end[0] - start[0]),
    height: Math.abs(end[1] - start[1]),
  };
}

export const INK_BOX_WIDTH = 1000;
const INK_THICKNESS = 5.5;
const oneDecimal = (v: number) => String(Math.round(v * 10) / 10);

/** The filled outline of a stroke in the 1000 × box-height ink box, as SVG path data. */
export function inkPath(points: ReadonlyArray<ReadonlyArray<unknown>> | null | undefined, boxHeight = 1294): string {
  if (!Array.isArray(points) || points.length === 0) return '';
  const samples: InkSample[] = points.map((point) => {
    const [x, y, p] = point;
    const px = typeof x === 'number' && Number.isFinite(x) ? x : 0;
    const py = typeof y === 'number' && Number.isFinite(y) ? y : 0;
    return [px * INK_BOX_WIDTH, py * boxHeight, typeof p === 'number' && Number.isFinite(p) ? p : 0.5];
  });
  if (samples.length === 1) {
    const [cx, cy] = samples[0];
    return `M${oneDecimal(cx - 3)} ${oneDecimal(cy)}a3 3 0 1 0 6 0a3 3 0 1 0 -6 0Z`;
  }
  const outline = inkOutline(
    { cor: '', espessura: INK_THICKNESS, borracha: false, tipoPonteiro: 'pen', pontos: samples, caminho: null },
    true,
  );
  if (outline.length === 0) return '';
  return (
    outline.map(([x, y], i) => `${i === 0 ? 'M' : 'L'}${oneDecimal(x)} ${oneDecimal(y)}`).join('') + 'Z'
  );
}
