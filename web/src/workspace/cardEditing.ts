// Pure rules of the card editor: label texts compared without accents or case, the label picker's
// options, and the update that holds only what the user changed.
import { toSaoPauloDate } from './boardHelpers';
import { DEFAULT_DIFFICULTY, type BoardCard, type BoardLabel, type CardUpdate } from './boardRecords';

/** Trimmed, without accents, lower case: "  Ação " and "acao" compare equal. */
export function normalizeLabel(text: string): string {
  return text.trim().normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLocaleLowerCase('pt-BR');
}

export const CREATE_OPTION_ID = 'create';

export interface LabelOption {
  id: string;
  /** The label's name, or the trimmed query for the creation option. */
  name: string;
  create: boolean;
}

const collator = new Intl.Collator('pt-BR');

/**
 * The labels the card does not carry whose name holds the query, by name; then the creation
 * option when the query names no label at all (carried ones included).
 */
export function labelOptions(labels: readonly BoardLabel[], selected: readonly BoardLabel[], query: string): LabelOption[] {
  const wanted = normalizeLabel(query);
  const carried = new Set(selected.map((label) => label.id));
  const options: LabelOption[] = labels
    .filter((label) => !carried.has(label.id) && normalizeLabel(label.name).includes(wanted))
    .sort((a, b) => collator.compare(a.name, b.name))
    .map((label) => ({ id: label.id, name: label.name, create: false }));
  const trimmed = query.trim();
  if (trimmed !== '' && ![...labels, ...selected].some((label) => normalizeLabel(label.name) === wanted)) {
    options.push({ id: CREATE_OPTION_ID, name: trimmed, create: true });
  }
  return options;
}

/** What the editor holds for a card. */
export interface CardDraft {
  title: string;
  difficulty: number;
  desc: string;
  /** YYYY-MM-DD or "". */
  due: string;
}

export function draftOf(card: BoardCard): CardDraft {
  return {
    title: card.title,
    difficulty: card.difficulty ?? DEFAULT_DIFFICULTY,
    desc: card.desc ?? '',
    due: toSaoPauloDate(card.due),
  };
}

/** The card editor's draft of one card. */
export function cardEditorWork(cardId: string): string {
  return `card-editor:${cardId}`;
}

/** The fields of the draft that differ from what the card holds; null when none does. */
export function changedFields(card: BoardCard, draft: CardDraft): Partial<CardDraft> | null {
  const base = draftOf(card);
  const changed: Partial<CardDraft> = {};
  if (draft.title !== base.title) changed.title = draft.title;
  if (draft.difficulty !== base.difficulty) changed.difficulty = draft.difficulty;
  if (draft.desc !== base.desc) changed.desc = draft.desc;
  if (draft.due !== base.due) changed.due = draft.due;
  return Object.keys(changed).length > 0 ? changed : null;
}

/** A kept draft's changed fields laid over the card as it is now; null when none is readable. */
export function restoredDraft(card: BoardCard, stored: unknown): CardDraft | null {
  if (typeof stored !== 'object' || stored === null || Array.isArray(stored)) return null;
  const { title, difficulty, desc, due } = stored as Record<string, unknown>;
  const kept: Partial<CardDraft> = {};
  if (typeof title === 'string') kept.title = title;
  if (typeof difficulty === 'number' && Number.isFinite(difficulty)) kept.difficulty = difficulty;
  if (typeof desc === 'string') kept.desc = desc;
  if (typeof due === 'string') kept.due = due;
  return Object.keys(kept).length > 0 ? { ...draftOf(card), ...kept } : null;
}

/** The members that differ from the card; empty when nothing changed. */
export function cardUpdateFor(card: BoardCard, draft: CardDraft): CardUpdate {
  const update: CardUpdate = {};
  const title = draft.title.trim();
  if (title !== card.title) update.title = title;
  if (draft.difficulty !== card.difficulty) update.difficulty = draft.difficulty;
  if (draft.desc !== (card.desc ?? '')) update.desc = draft.desc;
  if (draft.due !== toSaoPauloDate(card.due)) {
    if (draft.due === '') update.clear_due = true;
    else update.due = draft.due;
  }
  return update;
}

/** Rows of the title field: one per 60 characters, 1 to 3. */
export function titleRows(title: string): number {
  return Math.min(3, Math.max(1, Math.ceil(title.length / 60)));
}

/** Line breaks typed or pasted into a title become blanks. */
export function singleLine(text: string): string {
  return text.replace(/\r\n|\r|\n/g, ' ');
}
