// The paper stage's arithmetic: page records, the lecturer's camera, zoom steps, the lecturer's marks
// of a page and the margin column. No React here.
import { DEFAULT_PAGE_HEIGHT, DEFAULT_PAGE_WIDTH, type PageRect } from './paperRecords';

export interface CameraLike {
  x?: unknown;
  y?: unknown;
  w?: unknown;
  h?: unknown;
}

export interface PageRecordLike {
  page?: unknown;
  width?: unknown;
  height?: unknown;
  blocks?: ReadonlyArray<{ id?: unknown; text?: unknown; bbox?: unknown }> | null;
}

export interface MarkLike {
  id?: unknown;
  kind?: unknown;
  page?: unknown;
  rect?: unknown;
  color?: unknown;
  label?: unknown;
  text?: unknown;
}

export interface StepLike {
  page?: unknown;
  camera?: CameraLike | null;
  agent_annotations?: ReadonlyArray<MarkLike> | null;
  screen_note?: unknown;
}

export const ZOOM_MIN = 0.75;
export const ZOOM_MAX = 2.4;
export const ZOOM_OUT_STEP = 0.15;
export const ZOOM_IN_STEP = 0.18;
export const ZOOM_WHEEL_STEP = 0.12;
/** The page's drawn width at zoom 1; the camera arithmetic uses CAMERA_PAGE_WIDTH_PX. */
export const PAGE_WIDTH_PX = 670;
export const CAMERA_PAGE_WIDTH_PX = 660;
/** The stage's scroll area keeps 18 pixels on each side of the page. */
const STAGE_SIDE_PADDING_PX = 18;

/**
 * The factor that draws the page within a narrow window's stage at zoom 1, so the page is not cut
 * at both sides; 1 when the stage is wide enough or not measured yet. Zooming in still goes past it.
 */
export function narrowFit(stageWidth: number): number {
  if (!finite(stageWidth) || stageWidth <= 0) return 1;
  return round4(Math.min(1, Math.max(0.2, (stageWidth - 2 * STAGE_SIDE_PADDING_PX) / PAGE_WIDTH_PX)));
}
const CAMERA_AT_X = 0.42;
const CAMERA_AT_Y = 0.38;

export const LECTURER_COLOUR = '#9184d9';
export const USER_COLOUR = '#f3b34c';

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/** The number limited to 0..1; anything that is not a finite number counts as 0. */
export function clampUnit(v: unknown): number {
  if (!finite(v)) return 0;
  return Math.min(1, Math.max(0, v));
}

export const round2 = (v: number): number => Math.round(v * 100) / 100;
export const round4 = (v: number): number => Math.round(v * 10000) / 10000;

/** A rectangle of four finite numbers, else the fallback. */
export function rectOr(value: unknown, fallback: PageRect): PageRect {
  if (Array.isArray(value) && value.length >= 4 && value.slice(0, 4).every(finite)) {
    return [value[0], value[1], value[2], value[3]];
  }
  return fallback;
}

const sizeOr = (v: unknown, fallback: number) => (finite(v) && v > 0 ? v : fallback);

/** The camera of a step or zoom as a rectangle: w 0.8 and h 0.28 when zero or absent, all clamped. */
export function cameraRect(camera: CameraLike | null | undefined): PageRect | null {
  if (!camera || typeof camera !== 'object') return null;
  const x = finite(camera.x) ? camera.x : 0;
  const y = finite(camera.y) ? camera.y : 0;
  const w = finite(camera.w) && camera.w !== 0 ? camera.w : 0.8;
  const h = finite(camera.h) && camera.h !== 0 ? camera.h : 0.28;
  return [clampUnit(x), clampUnit(y), clampUnit(x + w), clampUnit(y + h)];
}

/** "Foco do Professor" goes to the step's camera as it stands: h 0.3 when absent, nothing clamped. */
export function focusCameraRect(camera: CameraLike | null | undefined): PageRect | null {
  if (!camera || typeof camera !== 'object') return null;
  const x = finite(camera.x) ? camera.x : 0;
  const y = finite(camera.y) ? camera.y : 0;
  const w = finite(camera.w) && camera.w !== 0 ? camera.w : 0.8;
  const h = finite(camera.h) && camera.h !== 0 ? camera.h : 0.3;
  return [x, y, x + w, y + h];
}

export interface ScrollTarget {
  left: number;
  top: number;
}

/** Where the scroll area goes so that the rectangle's centre sits at 42 % across and 38 % down. */
export function scrollTarget(
  rect: PageRect,
  zoom: number,
  record: PageRecordLike | null | undefined,
  view: { width: number; height: number },
): ScrollTarget {
  const pageWidth = CAMERA_PAGE_WIDTH_PX * (finite(zoom) && zoom > 0 ? zoom : 1);
  const ratio = sizeOr(record?.height, DEFAULT_PAGE_HEIGHT) / Math.max(1, sizeOr(record?.width, DEFAULT_PAGE_WIDTH));
  const pageHeight = pageWidth * ratio;
  const cx = ((rect[0] + rect[2]) / 2) * pageWidth;
  const cy = ((rect[1] + rect[3]) / 2) * pageHeight;
  return { left: Math.max(0, cx - CAMERA_AT_X * view.width), top: Math.max(0, cy - CAMERA_AT_Y * view.height) };
}

const clampZoom = (z: number) => round2(Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, z)));
export const zoomOut = (zoom: number): number => round2(Math.max(ZOOM_MIN, zoom - ZOOM_OUT_STEP));
export const zoomIn = (zoom: number): number => round2(Math.min(ZOOM_MAX, zoom + ZOOM_IN_STEP));
/** A Ctrl/Meta wheel turn: up (negative delta) zooms in. */
export const wheelZoom = (zoom: number, deltaY: number): number =>
  clampZoom(zoom + (deltaY < 0 ? ZOOM_WHEEL_STEP : -ZOOM_WHEEL_STEP));
export const zoomPercent = (zoom: number): string => `${Math.round(zoom * 100)}%`;

/** `page_count` when positive, else the number of page records, never below 1. */
export function pageCountOf(paper: { page_count?: unknown; pages_meta?: unknown } | null | undefined): number {
  const count = paper?.page_count;
  if (finite(count) && count > 0) return Math.max(1, Math.floor(count));
  const pages = Array.isArray(paper?.pages_meta) ? paper.pages_meta.length : 0;
  return Math.max(1, pages);
}

/** A page number within 1..count, or null when the value is no finite number. */
export function limitPage(page: unknown, count: number): number | null {
  if (!finite(page)) return null;
  return Math.min(Math.max(1, count), Math.max(1, Math.round(page)));
}

export interface PageRecord {
  page: number;
  width: number;
  height: number;
  blocks: ReadonlyArray<{ id?: unknown; text?: unknown; bbox?: unknown }>;
}

/** The record whose `page` is the number, else the one at its position, else an empty letter page. */
export function pageRecordOf(pages: ReadonlyArray<PageRecordLike> | null | undefined, page: number): PageRecord {
  const list = Array.isArray(pages) ? pages : [];
  const found = list.find((record) => record?.page === page) ?? list[page - 1];
  if (!found) return { page, width: DEFAULT_PAGE_WIDTH, height: DEFAULT_PAGE_HEIGHT, blocks: [] };
  return {
    page,
    width: sizeOr(found.width, DEFAULT_PAGE_WIDTH),
    height: sizeOr(found.height, DEFAULT_PAGE_HEIGHT),
    blocks: Array.isArray(found.blocks) ? found.blocks : [],
  };
}

/** The height of the 1000-wide box the ink is drawn in: the page's proportions. */
export function inkBoxHeight(record: PageRecordLike | null | undefined): number {
  const w = Math.max(100, sizeOr(record?.width, DEFAULT_PAGE_WIDTH));
  const h = Math.max(100, sizeOr(record?.height, DEFAULT_PAGE_HEIGHT));
  return Math.round((1000 * h) / w);
}

/** The width of the lecture strip's progress fill, in percent. */
export function stripProgress(audioProgress: unknown): number {
  const p = finite(audioProgress) ? audioProgress : 0;
  return Math.max(8, Math.min(100, Math.round(p * 100)));
}

export type LecturerKind = 'margin_note' | 'underline' | 'box' | 'highlight';

export interface LecturerMark {
  key: string;
  kind: LecturerKind;
  rect: PageRect;
  /** The mark's own rect as the service gave it; the margin column has its own default. */
  rawRect: unknown;
  color: string;
  label: string;
  text: string;
}

const LECTURER_KINDS: readonly LecturerKind[] = ['margin_note', 'underline', 'box', 'highlight'];
const LECTURER_RECT: PageRect = [0.08, 0.2, 0.9, 0.32];
const text = (v: unknown) => (typeof v === 'string' ? v : v === null || v === undefined ? '' : String(v));

/** The colour when it is #rgb or #rrggbb (as #rrggbb, so an alpha suffix can follow), else the fallback. */
export function hexColour(value: unknown, fallback: string): string {
  if (typeof value !== 'string') return fallback;
  const v = value.trim();
  if (/^#[0-9a-f]{6}$/i.test(v)) return v;
  if (/^#[0-9a-f]{3}$/i.test(v)) return `#${v[1]}${v[1]}${v[2]}${v[2]}${v[3]}${v[3]}`;
  return fallback;
}

function marksOf(
  carrier: { page?: unknown; agent_annotations?: ReadonlyArray<MarkLike> | null } | null | undefined,
  page: number,
  source: string,
  screenNote: unknown,
): LecturerMark[] {
  const list = Array.isArray(carrier?.agent_annotations) ? carrier.agent_annotations : [];
  const carrierPage = finite(carrier?.page) ? carrier.page : 1;
  const out: LecturerMark[] = [];
  list.forEach((mark, i) => {
    if (!mark || typeof mark !== 'object') return;
    const markPage = finite(mark.page) ? mark.page : carrierPage;
    if (markPage !== page) return;
    const kind = LECTURER_KINDS.includes(mark.kind as LecturerKind) ? (mark.kind as LecturerKind) : 'highlight';
    const ownText = text(mark.text);
    out.push({
      key: `${source}:${text(mark.id) || i}`,
      kind,
      rect: rectOr(mark.rect, LECTURER_RECT),
      rawRect: mark.rect,
      color: hexColour(mark.color, LECTURER_COLOUR),
      label: text(mark.label),
      text: ownText || (kind === 'margin_note' ? text(screenNote) : ''),
    });
  });
  return out;
}

/** The lecturer's marks drawn on the page: the step's, then the zoom action's; none while hidden. */
export function lecturerMarksOn(
  step: StepLike | null | undefined,
  action: { page?: unknown; agent_annotations?: ReadonlyArray<MarkLike> | null } | null | undefined,
  page: number,
  shown: boolean,
): LecturerMark[] {
  if (!shown) return [];
  return [...marksOf(step, page, 'step', step?.screen_note), ...marksOf(action, page, 'zoom', '')];
}

export interface MarginEntry {
  key: string;
  /** "P1", "P2", … for the lecturer's notes, "N1", … for the user's. */
  number: string;
  label: string;
  text: string;
  color: string;
  rect: PageRect;
  /** The user's note id, for its "×"; null for the lecturer's. */
  userId: string | null;
}

const MARGIN_LECTURER_RECT: PageRect = [0.08, 0.2, 0.9, 0.3];
const MARGIN_USER_RECT: PageRect = [0.1, 0.25, 0.5, 0.3];
export const LECTURER_NOTE_LABEL = 'Nota do Professor';
export const USER_NOTE_LABEL = 'Sua Nota';

/** The margin column: the lecturer's notes (P…), then the user's notes of the page (N…), by their top. */
export function marginEntries(
  lecturerMarks: readonly LecturerMark[],
  userNotes: ReadonlyArray<{ id?: unknown; rect?: unknown; color?: unknown; text?: unknown }>,
): MarginEntry[] {
  const entries: MarginEntry[] = [];
  lecturerMarks
    .filter((mark) => mark.kind === 'margin_note')
    .forEach((mark, i) =>
      entries.push({
        key: mark.key,
        number: `P${i + 1}`,
        label: mark.label || LECTURER_NOTE_LABEL,
        text: mark.text,
        color: mark.color,
        rect: rectOr(mark.rawRect, MARGIN_LECTURER_RECT),
        userId: null,
      }),
    );
  userNotes.forEach((note, i) =>
    entries.push({
      key: `user:${text(note.id) || i}`,
      number: `N${i + 1}`,
      label: USER_NOTE_LABEL,
      text: text(note.text),
      color: hexColour(note.color, USER_COLOUR),
      rect: rectOr(note.rect, MARGIN_USER_RECT),
      userId: text(note.id),
    }),
  );
  // Array.prototype.sort is stable, so equal tops keep the order above.
  return entries.sort((a, b) => a.rect[1] - b.rect[1]);
}
