// Cognitive zoom requests: what each caller asks for, the body the service receives (with the
// defaults filled in), the breadcrumb of nested zooms and the level of a track made from a paper.
import { paperLevel, type PaperReview, type PaperSection, type PaperZoom, type PrerequisiteConcept } from './paperRecords';

export type ZoomKind = 'explain' | 'prerequisite' | 'intuition' | 'math_derivation' | 'example' | 'custom' | 'pdf_region';

export type PdfRect = [number, number, number, number];

/** What a caller fixes; the rest comes from the defaults of `zoomBody`. */
export interface ZoomRequest {
  zoom_kind?: string | null;
  concept_name?: string | null;
  excerpt?: string | null;
  question?: string | null;
  parent_zoom_id?: string | null;
  page_number?: number | null;
  pdf_rect?: PdfRect | number[] | null;
}

export interface ZoomBody {
  section_id: string;
  parent_zoom_id: string | null;
  zoom_kind: string;
  concept_name: string;
  excerpt: string;
  question: string;
  page_number: number;
  pdf_rect: number[] | null;
}

const text = (value: unknown) => (typeof value === 'string' ? value : '');
const positive = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : null);

/** The body sent to the service for `request` asked while `section` is the current one. */
export function zoomBody(request: ZoomRequest, section: PaperSection | null | undefined): ZoomBody {
  const name = text(request.concept_name);
  const excerpt = text(request.excerpt);
  return {
    section_id: section?.id != null ? String(section.id) : '',
    parent_zoom_id: request.parent_zoom_id ?? null,
    zoom_kind: text(request.zoom_kind) || 'explain',
    concept_name: name || excerpt.slice(0, 80),
    excerpt: excerpt || name,
    question: text(request.question),
    page_number: positive(request.page_number) ?? positive(section?.start_page) ?? 1,
    pdf_rect: Array.isArray(request.pdf_rect) ? [...request.pdf_rect] : null,
  };
}

const sectionPage = (section: PaperSection | null | undefined) => positive(section?.start_page) ?? 1;

/** "Dar Zoom Cognitivo neste trecho" over a text selection of the section. */
export function selectionZoomRequest(selected: string, section: PaperSection | null | undefined): ZoomRequest {
  return { zoom_kind: 'prerequisite', concept_name: selected.slice(0, 64), excerpt: selected, page_number: sectionPage(section) };
}

/** One of the section's deepening buttons. */
export function deepeningZoomRequest(kind: string, label: string, section: PaperSection | null | undefined): ZoomRequest {
  return {
    zoom_kind: kind,
    concept_name: `${text(section?.title) || 'Seção'} (${label})`,
    excerpt: text(section?.source_anchor) || text(section?.key_takeaway) || text(section?.title),
    page_number: sectionPage(section),
  };
}

/** A prerequisite card's "Zoom Cognitivo" or "Aprofundar Fundamento". */
export function prerequisiteZoomRequest(concept: PrerequisiteConcept): ZoomRequest {
  return {
    zoom_kind: 'prerequisite',
    concept_name: text(concept.name),
    excerpt: text(concept.why_needed) || text(concept.intuition_md),
    page_number: positive(concept.page) ?? 1,
    pdf_rect: Array.isArray(concept.rect) ? concept.rect : null,
  };
}

/** A node of the prerequisites graph. */
export function graphNodeZoomRequest(node: { name: string; why_needed?: unknown; page?: unknown }): ZoomRequest {
  return {
    zoom_kind: 'prerequisite',
    concept_name: node.name,
    excerpt: text(node.why_needed) || node.name,
    page_number: positive(node.page) ?? 1,
  };
}

type SubConcept = NonNullable<PaperZoom['sub_concepts']>[number];

/** "Zoom +1" on a sub-concept of the current zoom. */
export function subConceptZoomRequest(sub: SubConcept, zoom: PaperZoom): ZoomRequest {
  const name = text(sub.name);
  return {
    zoom_kind: 'prerequisite',
    concept_name: name,
    excerpt: text(sub.why) || name,
    question: text(sub.question_hint) || `Explique os fundamentos de ${name}`,
    parent_zoom_id: zoom.id,
    page_number: positive(zoom.page_number) ?? 1,
  };
}

/** The drawer's question form about the current zoom. */
export function questionZoomRequest(question: string, zoom: PaperZoom): ZoomRequest {
  return {
    zoom_kind: 'custom',
    concept_name: text(zoom.concept_name),
    excerpt: text(zoom.excerpt),
    question: question.trim(),
    parent_zoom_id: zoom.id,
    page_number: positive(zoom.page_number) ?? 1,
  };
}

/** A zoom answer the drawer can hold: a record with an id. */
export function isAnsweredZoom(value: unknown): value is PaperZoom {
  if (typeof value !== 'object' || value === null) return false;
  const id = (value as PaperZoom).id;
  return (typeof id === 'string' && id !== '') || (typeof id === 'number' && Number.isFinite(id));
}

export const BREADCRUMB_LIMIT = 10;

/** The zooms from the root to `current`, at most ten: the current one and its nearest ancestors. */
export function zoomBreadcrumb(current: PaperZoom | null | undefined, zooms: readonly PaperZoom[] | null | undefined): PaperZoom[] {
  if (!current) return [];
  const byId = new Map((Array.isArray(zooms) ? zooms : []).filter(isAnsweredZoom).map((z) => [String(z.id), z]));
  const chain = [current];
  const seen = new Set([String(current.id)]);
  while (chain.length < BREADCRUMB_LIMIT) {
    const parentId = chain[0].parent_zoom_id;
    if (parentId == null || seen.has(String(parentId))) break;
    const parent = byId.get(String(parentId));
    if (!parent) break;
    seen.add(String(parentId));
    chain.unshift(parent);
  }
  return chain;
}

/** The level of a study track made from a paper: one below the paper's, within 1..6. */
export function trackLevelFor(paper: Pick<PaperReview, 'level'> | null | undefined): number {
  return Math.max(1, Math.min(6, paperLevel(paper ?? {}) - 1));
}
