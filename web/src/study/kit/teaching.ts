// The tutor's teaching jobs and results as the service sends them, and the pure rules of their
// views: which media a result shows, how the concept map is laid out, how material pages merge.
import type { RecordId, StudyDoubt } from './kitRecords';
import type { FigureSpec } from './figureSpec';

export type TeachingStatus = 'QUEUED' | 'RUNNING' | 'READY' | 'ERROR' | 'CANCELLED';
export type TeachingFormat = 'text' | 'mindmap' | 'interactive' | 'audio' | 'gif' | 'video';
export type TeachingFileKind = 'audio' | 'video' | 'gif' | 'captions' | 'poster';

export interface TeachingFile {
  /** The name the media is fetched by, and the name of its download. */
  name: string;
  kind: TeachingFileKind | string;
}

export interface TeachingNode {
  id: RecordId;
  label?: string | null;
  detail?: string | null;
  /** The parent node's id; absent for the root. */
  parent?: RecordId | null;
}

export interface QuestionReview {
  status?: 'invalid' | 'changed' | 'unavailable' | string | null;
  message?: string | null;
  lesson?: unknown;
  question_index?: number | null;
  [member: string]: unknown;
}

export interface TeachingResultData {
  answer?: string | null;
  partial_answer?: string | null;
  format?: TeachingFormat | string | null;
  nodes?: TeachingNode[] | null;
  figures?: FigureSpec[] | null;
  files?: TeachingFile[] | null;
  grounding?: { grounded?: boolean | null; sources_used?: { id: RecordId; title?: string | null }[] | null } | null;
  doubt?: StudyDoubt | null;
  question_review?: QuestionReview | null;
}

export interface TeachingJob {
  id: RecordId;
  status?: TeachingStatus | string | null;
  conversation_id?: RecordId | null;
  created_at?: string | null;
  payload?: { question?: string | null; excerpt?: string | null } | null;
  result?: TeachingResultData | null;
  error?: { message?: string | null } | null;
}

export interface TeachingMessage {
  id: RecordId;
  role?: string | null;
  content?: string | null;
}

export interface TeachingConversation {
  messages?: TeachingMessage[] | null;
}

export interface TeachingMaterialsPage {
  results?: TeachingJob[] | null;
  has_more?: boolean | null;
}

export const TEACHING_FORMAT_LABELS: Readonly<Record<TeachingFormat, string>> = {
  audio: 'Áudio',
  video: 'Vídeo',
  gif: 'Animação',
  mindmap: 'Mapa',
  interactive: 'Interativo',
  text: 'Texto',
};

export function teachingFormatLabel(format: string | null | undefined): string {
  return typeof format === 'string' && Object.prototype.hasOwnProperty.call(TEACHING_FORMAT_LABELS, format)
    ? TEACHING_FORMAT_LABELS[format as TeachingFormat]
    : 'Explicação';
}

export type JobPhase = 'ready' | 'failed' | 'running';

/** Any status the views do not know counts as still running. */
export function jobPhase(status: string | null | undefined): JobPhase {
  if (status === 'READY') return 'ready';
  if (status === 'ERROR' || status === 'CANCELLED') return 'failed';
  return 'running';
}

export interface MediaEntry {
  file: TeachingFile;
  captions: TeachingFile | null;
  poster: TeachingFile | null;
}

/** The media a result shows: no posters on their own, audio only for an audio result. */
export function mediaEntries(result: TeachingResultData): MediaEntry[] {
  const files = (result.files ?? []).filter((file) => file && typeof file.name === 'string');
  const captions = files.find((file) => file.kind === 'captions') ?? null;
  const poster = files.find((file) => file.kind === 'poster') ?? null;
  return files
    .filter((file) => file.kind !== 'poster' && (file.kind !== 'audio' || result.format === 'audio'))
    .map((file) => ({
      file,
      captions: file.kind === 'video' ? captions : null,
      poster: file.kind === 'gif' ? poster : null,
    }));
}

export const MAP_NODE_WIDTH = 170;
export const MAP_NODE_HEIGHT = 48;
const LEVEL_GAP = 145;
const COLUMN = 190;

export interface PlacedNode {
  node: TeachingNode;
  x: number;
  y: number;
}

export interface MapEdge {
  from: PlacedNode;
  to: PlacedNode;
  path: string;
}

export interface MapLayout {
  width: number;
  height: number;
  placed: PlacedNode[];
  edges: MapEdge[];
}

const key = (id: RecordId | null | undefined) => (id === null || id === undefined ? null : String(id));

/**
 * The concept map: the first parentless node's tree, walked depth-first into levels. Each id is
 * placed at most once, so repeated ids and cycles end the walk instead of recursing forever.
 */
export function mindMapLayout(nodes: readonly TeachingNode[]): MapLayout {
  const levels: TeachingNode[][] = [];
  const root = nodes.find((node) => key(node.parent) === null);
  const visited = new Set<string>();
  const walk = (node: TeachingNode, depth: number) => {
    const id = String(node.id);
    if (visited.has(id)) return;
    visited.add(id);
    (levels[depth] ??= []).push(node);
    for (const child of nodes) if (key(child.parent) === id) walk(child, depth + 1);
  };
  if (root) walk(root, 0);

  const widest = levels.reduce((most, level) => Math.max(most, level.length), 0);
  const width = Math.max(620, COLUMN * widest);
  const height = Math.max(200, LEVEL_GAP * levels.length);
  const placed: PlacedNode[] = [];
  const byId = new Map<string, PlacedNode>();
  levels.forEach((level, depth) =>
    level.forEach((node, index) => {
      const spot = { node, x: (width * (index + 0.5)) / level.length, y: 55 + LEVEL_GAP * depth };
      placed.push(spot);
      byId.set(String(node.id), spot);
    }),
  );
  const edges: MapEdge[] = [];
  for (const to of placed) {
    const parent = key(to.node.parent);
    const from = parent === null ? undefined : byId.get(parent);
    if (!from) continue;
    edges.push({
      from,
      to,
      path: `M ${from.x} ${from.y + 24} C ${from.x} ${from.y + 75}, ${to.x} ${to.y - 75}, ${to.x} ${to.y - 24}`,
    });
  }
  return { width, height, placed, edges };
}

/** A node's label as drawn: longer than 23 characters, its first 21 and "…". */
export function mapLabel(label: string | null | undefined): string {
  const chars = Array.from(label ?? '');
  return chars.length > 23 ? `${chars.slice(0, 21).join('')}…` : chars.join('');
}

/** A later page adds only the jobs whose id the list does not hold yet. */
export function appendMaterials(list: readonly TeachingJob[], page: readonly TeachingJob[]): TeachingJob[] {
  const seen = new Set(list.map((job) => String(job.id)));
  const added: TeachingJob[] = [];
  for (const job of page) {
    if (seen.has(String(job.id))) continue;
    seen.add(String(job.id));
    added.push(job);
  }
  return [...list, ...added];
}

export function materialTitle(job: TeachingJob): string {
  return job.payload?.question || job.payload?.excerpt || 'Explicação da aula';
}
