// The library's and the detail's rules, without React: which paper is selected after a load, the
// chip and facts of a paper in the list, the summary cards, the failed-lecture texts and the page
// range of a section.
import {
  isAnswered,
  lectureFailed,
  paperLevel,
  type PaperGeneration,
  type PaperId,
  type PaperReview,
  type PaperSection,
  type Summary5C,
} from './paperRecords';

export const PAPER_TEXTS = {
  listFailed: 'Não foi possível carregar os artigos.',
  detailFailed: 'Falha ao abrir os detalhes do artigo.',
  uploadFailed: 'Falha ao enviar o PDF.',
  importFailed: 'Falha ao importar artigo do arXiv.',
  regenerateFailed: 'Não foi possível gerar a aula agora.',
  deleteFailed: 'Não foi possível remover o artigo.',
  deleteConfirm: 'Deseja remover este artigo e suas anotações do Paper Review?',
  deleteTitle: 'Remover artigo',
  deleteLabel: 'Remover',
  regenerate: 'Gerar a aula de novo',
} as const;

/** The notice of a paper that came in while the studio was open. */
export function paperArrivedText(title: string | null | undefined): string {
  const name = typeof title === 'string' && title.trim() !== '' ? `“${title.trim()}”` : 'O novo artigo';
  return `${name} chegou à sua biblioteca e abre quando você sair do estúdio.`;
}

/** The list answer as papers: anything but a list is an empty library; entries without an id are dropped. */
export function asPaperList(answer: unknown): PaperReview[] {
  if (!Array.isArray(answer)) return [];
  return answer.filter(
    (entry): entry is PaperReview =>
      typeof entry === 'object' && entry !== null && (typeof entry.id === 'string' || typeof entry.id === 'number'),
  );
}

const inList = (papers: readonly PaperReview[], id: PaperId | null | undefined): id is PaperId =>
  id !== null && id !== undefined && papers.some((paper) => String(paper.id) === String(id));

/** The selection after a load: the preferred id, else the current one, else the first paper, else none. */
export function selectPaperId(
  papers: readonly PaperReview[],
  preferred: PaperId | null | undefined,
  current: PaperId | null | undefined,
): PaperId | null {
  if (inList(papers, preferred)) return String(preferred);
  if (inList(papers, current)) return String(current);
  return papers.length > 0 ? String(papers[0].id) : null;
}

export type ChipTone = 'ok' | 'warn' | 'accent';

export interface PaperChip {
  label: string;
  tone: ChipTone;
}

/** The list chip, first match wins: the score once answered, "Sem aula" when the lecture failed, else the level. */
export function paperChip(paper: PaperReview): PaperChip {
  if (isAnswered(paper)) return { label: `${paper.score_correct ?? 0}/${paper.score_total ?? 0}`, tone: 'ok' };
  if (lectureFailed(paper)) return { label: 'Sem aula', tone: 'warn' };
  return { label: `Nv. ${paperLevel(paper)}`, tone: 'accent' };
}

const count = (value: unknown): number => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

/** "3 pág. · 5 seções", with "· n zooms" when the paper has any. */
export function paperFacts(paper: PaperReview): string {
  const pages = typeof paper.page_count === 'number' && Number.isFinite(paper.page_count) ? paper.page_count : 1;
  const sections = Array.isArray(paper.sections) ? paper.sections.length : 0;
  const parts = [`${pages} pág.`, `${sections} seções`];
  if (count(paper.zoom_count) > 0) parts.push(`${paper.zoom_count} zooms`);
  return parts.join(' · ');
}

export interface SummaryCard {
  title: string;
  text?: string;
  items?: string[];
}

const filled = (value: unknown): value is string => typeof value === 'string' && value.trim() !== '';

/** The three summary cards, or null when the summary holds nothing to show. */
export function summaryCards(summary: Summary5C | null | undefined): SummaryCard[] | null {
  if (!summary || typeof summary !== 'object') return null;
  const contributions = (Array.isArray(summary.contributions) ? summary.contributions : []).filter(filled);
  const problem = [summary.problem_solved, summary.tldr, summary.context].find(filled);
  if (!problem && !filled(summary.correctness) && contributions.length === 0) return null;
  return [
    { title: 'Problema e Contexto', text: problem ?? '' },
    { title: 'Contribuições Chave', items: contributions.slice(0, 3) },
    { title: 'Solidez e Escopo', text: [summary.correctness, summary.category].find(filled) ?? '' },
  ];
}

export function paperGeneration(paper: PaperReview): PaperGeneration | null {
  const generation = paper.grounding?.generation;
  return generation && typeof generation === 'object' ? generation : null;
}

/** The failed-lecture notice's paragraph. */
export function failedLectureText(paper: PaperReview): string {
  const error = paperGeneration(paper)?.error;
  const reason = filled(error) ? `Motivo: ${error} ` : '';
  return `${reason}O PDF continua disponível para leitura, anotações e Zoom Cognitivo. Sem a aula não há Verificação nem EXP.`;
}

/** "Uma parte do artigo ficou sem aula: A." / "3 partes do artigo ficaram sem aula: A; B; C.", or null. */
export function failedSectionsText(paper: PaperReview): string | null {
  const failed = paperGeneration(paper)?.sections_failed;
  const titles = (Array.isArray(failed) ? failed : []).map((entry) => String(entry?.title ?? '').trim()).filter(Boolean);
  if (titles.length === 0) return null;
  const lead = titles.length === 1 ? 'Uma parte do artigo ficou' : `${titles.length} partes do artigo ficaram`;
  return `${lead} sem aula: ${titles.join('; ')}.`;
}

/** "Pág. 2 a 7" for the finite numbers among the pages; "Pág. 1" when none. */
export function pageRangeLabel(pages: readonly unknown[] | null | undefined): string {
  const numbers = (Array.isArray(pages) ? pages : []).filter((p): p is number => typeof p === 'number' && Number.isFinite(p));
  if (numbers.length === 0) return 'Pág. 1';
  const low = Math.min(...numbers);
  const high = Math.max(...numbers);
  return low === high ? `Pág. ${low}` : `Pág. ${low} a ${high}`;
}

/** A section's chip: its pages, else its start page, else page 1. */
export function sectionPageLabel(section: PaperSection): string {
  const pages = Array.isArray(section.pages) ? section.pages : [];
  return pageRangeLabel(pages.length > 0 ? pages : [section.start_page ?? 1]);
}

export function sectionStepCount(section: PaperSection): number {
  return Array.isArray(section.presentation_steps) ? section.presentation_steps.length : 0;
}
