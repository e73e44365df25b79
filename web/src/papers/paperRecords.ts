// The paper review records as the service sends them. Members keep the service's names; any member
// may be missing or null in an answer, so readers fall back to the defaults below, and members the
// page does not read are passed through untouched. Coordinates on a page are fractions of its width
// and height, 0 at the top-left corner.
import type { CSSProperties } from 'react';

export type PaperId = string;

/** [x0, y0, x1, y1], page fractions. */
export type PageRect = [number, number, number, number];

/** The region a step or zoom explains, page fractions. */
export interface Camera {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface PageBlock {
  id: string;
  text?: string | null;
  bbox?: PageRect | null;
}

/** One page's layout. */
export interface PageMeta {
  /** 1-based. */
  page: number;
  /** Points; `DEFAULT_PAGE_WIDTH` when absent. */
  width?: number | null;
  /** Points; `DEFAULT_PAGE_HEIGHT` when absent. */
  height?: number | null;
  blocks?: PageBlock[] | null;
}

export const AGENT_ANNOTATION_KINDS = ['margin_note', 'underline', 'box', 'highlight'] as const;
export type AgentAnnotationKind = (typeof AGENT_ANNOTATION_KINDS)[number];

/** A mark the lecturer draws on the page. */
export interface AgentAnnotation {
  id: string;
  /** Any kind outside `AGENT_ANNOTATION_KINDS` is drawn as "highlight". */
  kind?: string | null;
  /** When absent, the page of the step or zoom that carries it. */
  page?: number | null;
  rect?: PageRect | null;
  /** Hex colour. */
  color?: string | null;
  label?: string | null;
  /** Margin-note text. */
  text?: string | null;
}

export const USER_ANNOTATION_KINDS = ['highlight', 'underline', 'ink', 'note'] as const;
export type UserAnnotationKind = (typeof USER_ANNOTATION_KINDS)[number];

/** A mark of the user. */
export interface UserAnnotation {
  /** "usr-" + creation time in ms + "-" + five base-36 characters. */
  id: string;
  page: number;
  /** Hex colour. */
  color: string;
  /** ISO 8601. */
  created_at: string;
  kind: UserAnnotationKind;
  rect?: PageRect | null;
  /** At most 220 characters for highlights and underlines. */
  text?: string | null;
  /** Ink only: [x, y, pressure]. */
  points?: Array<[number, number, number]> | null;
}

/** One narrated step of the lecture. */
export interface PresentationStep {
  id: string;
  title?: string | null;
  /** Markdown with math. */
  speech_md?: string | null;
  page?: number | null;
  camera?: Camera | null;
  agent_annotations?: AgentAnnotation[] | null;
  /** A margin note's text when the mark has none. */
  screen_note?: string | null;
}

export interface SectionSymbol {
  symbol: string;
  meaning?: string | null;
  intuition?: string | null;
}

export interface PaperSection {
  id: string;
  title: string;
  pages?: number[] | null;
  start_page?: number | null;
  key_takeaway?: string | null;
  professor_md?: string | null;
  intuition_md?: string | null;
  technical_md?: string | null;
  /** The paper's text the section rests on. */
  source_anchor?: string | null;
  symbols?: SectionSymbol[] | null;
  presentation_steps?: PresentationStep[] | null;
}

export interface ZoomSubConcept {
  name: string;
  why?: string | null;
  question_hint?: string | null;
}

export interface PresentationAction {
  page?: number | null;
  camera?: Camera | null;
  agent_annotations?: AgentAnnotation[] | null;
}

/** One answered drill-down ("Zoom Cognitivo"). */
export interface PaperZoom {
  id: string;
  concept_name: string;
  excerpt?: string | null;
  answer_md?: string | null;
  /** 1 when absent. */
  depth?: number | null;
  page_number?: number | null;
  presentation_action?: PresentationAction | null;
  sub_concepts?: ZoomSubConcept[] | null;
  parent_zoom_id?: string | null;
  review_item_id?: string | null;
  spawned_track_id?: string | null;
}

export const IMPORTANCES = ['essencial', 'recomendado', 'avancado'] as const;
export type Importance = (typeof IMPORTANCES)[number];

export interface PrerequisiteConcept {
  id: string;
  name: string;
  /** Names of the concepts it depends on. */
  parents?: string[] | null;
  domain?: string | null;
  why_needed?: string | null;
  intuition_md?: string | null;
  /** An unknown value reads as "essencial". */
  importance?: string | null;
  page?: number | null;
  rect?: PageRect | null;
}

/** The paper's summary; every member is markdown. */
export interface Summary5C {
  problem_solved?: string | null;
  tldr?: string | null;
  context?: string | null;
  contributions?: string[] | null;
  correctness?: string | null;
  category?: string | null;
}

/** A verification question (the study lesson's question, plus the concepts it tests). */
export interface PaperQuestion {
  prompt: string;
  options: string[];
  answer_index?: number | null;
  explanation?: string | null;
  bloom?: string | null;
  /** Names of the prerequisites the question tests. */
  concepts?: string[] | null;
}

export interface PaperGeneration {
  /** Why the lecture failed. */
  error?: string | null;
  /** Sections left without lecture. */
  sections_failed?: Array<{ title: string }> | null;
}

export const LESSON_FAILED = 'LESSON_FAILED';

/** One paper of the user: a summary in the list, the full record from `getPaperReview`. */
export interface PaperReview {
  id: PaperId;
  title: string;
  authors?: string[] | null;
  /** "arxiv" for an imported paper; any other value is an uploaded PDF. */
  source_kind?: string | null;
  arxiv_id?: string | null;
  /** `DEFAULT_PAPER_LEVEL` when absent. */
  level?: number | null;
  level_label?: string | null;
  has_pdf?: boolean | null;
  pdf_filename?: string | null;
  page_count?: number | null;
  pages_meta?: PageMeta[] | null;
  /** `LESSON_FAILED` when generating the lecture failed; no other value is told apart. */
  status?: string | null;
  sections?: PaperSection[] | null;
  prerequisites_dag?: PrerequisiteConcept[] | null;
  summary_5c?: Summary5C | null;
  questions?: PaperQuestion[] | null;
  /** One chosen option per question, -1 for a blank. */
  answers?: number[] | null;
  answered_at?: string | null;
  score_correct?: number | null;
  score_total?: number | null;
  exp_awarded?: number | null;
  zooms?: PaperZoom[] | null;
  zoom_count?: number | null;
  user_annotations?: UserAnnotation[] | null;
  linked_track_id?: string | null;
  grounding?: { generation?: PaperGeneration | null; [extra: string]: unknown } | null;
  [extra: string]: unknown;
}

export const DEFAULT_PAPER_LEVEL = 5;
export const DEFAULT_PAGE_WIDTH = 612;
export const DEFAULT_PAGE_HEIGHT = 792;

const finite = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);

export function paperLevel(paper: Pick<PaperReview, 'level'>): number {
  return finite(paper.level) ? paper.level : DEFAULT_PAPER_LEVEL;
}

export function paperLevelLabel(paper: Pick<PaperReview, 'level' | 'level_label'>): string {
  return paper.level_label ? paper.level_label : `Nível ${paperLevel(paper)}`;
}

export function isArxivPaper(paper: Pick<PaperReview, 'source_kind'>): boolean {
  return paper.source_kind === 'arxiv';
}

export function isAnswered(paper: Pick<PaperReview, 'answered_at'>): boolean {
  return Boolean(paper.answered_at);
}

export function lectureFailed(paper: Pick<PaperReview, 'status'>): boolean {
  return paper.status === LESSON_FAILED;
}

export function pageSize(meta: Pick<PageMeta, 'width' | 'height'> | null | undefined): { width: number; height: number } {
  return {
    width: finite(meta?.width) && meta.width > 0 ? meta.width : DEFAULT_PAGE_WIDTH,
    height: finite(meta?.height) && meta.height > 0 ? meta.height : DEFAULT_PAGE_HEIGHT,
  };
}

export function agentAnnotationKind(kind: unknown): AgentAnnotationKind {
  return (AGENT_ANNOTATION_KINDS as readonly unknown[]).includes(kind) ? (kind as AgentAnnotationKind) : 'highlight';
}

/** The page a lecturer's mark sits on: its own, else the page of the step or zoom carrying it. */
export function agentAnnotationPage(annotation: Pick<AgentAnnotation, 'page'>, carrierPage: number): number {
  return finite(annotation.page) ? annotation.page : carrierPage;
}

export function zoomDepth(zoom: Pick<PaperZoom, 'depth'>): number {
  return finite(zoom.depth) ? zoom.depth : 1;
}

export interface ImportanceStyle {
  label: string;
  style: CSSProperties;
}

export const IMPORTANCE_STYLES: Record<Importance, ImportanceStyle> = {
  essencial: {
    label: 'Essencial',
    style: { background: 'color-mix(in srgb, var(--bad) 16%, transparent)', color: 'var(--bad-text)' },
  },
  recomendado: {
    label: 'Recomendado',
    style: { background: 'color-mix(in srgb, var(--warn) 16%, transparent)', color: 'var(--warn-text)' },
  },
  avancado: {
    label: 'Avançado',
    style: { background: 'color-mix(in srgb, var(--color-accent) 18%, transparent)', color: 'var(--color-accent-200)' },
  },
};

export function importanceOf(value: unknown): Importance {
  return (IMPORTANCES as readonly unknown[]).includes(value) ? (value as Importance) : 'essencial';
}

export function importanceStyle(value: unknown): ImportanceStyle {
  return IMPORTANCE_STYLES[importanceOf(value)];
}

export interface DepthOption {
  value: number;
  label: string;
}

/** The depths offered for a new paper; `DEFAULT_PAPER_LEVEL` is preselected. */
export const DEPTH_OPTIONS: readonly DepthOption[] = [
  { value: 3, label: 'Nível 3 · Base didática e intuitiva' },
  { value: 5, label: 'Nível 5 · Equilíbrio Intuição + Rigor' },
  { value: 7, label: 'Nível 7 · Técnico e matemático' },
  { value: 9, label: 'Nível 9 · Pesquisa avançada (Fronteira)' },
];
