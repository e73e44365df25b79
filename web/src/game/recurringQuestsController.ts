// What the recurring-quest manager does with the service: suggestions from a goal, refined from
// feedback, approved into quests; pause, resume, complete and delete. One error text at a time.
// The manager renders its state through useSyncExternalStore.
import { Store } from '../core/Store';
import type { RecurringQuest, RecurringSuggestion, SuggestionsAnswer } from './gameRecords';
import { failureText } from '../core/failureText';

export interface RecurringApi {
  listRecurringQuests(status?: string): Promise<unknown>;
  suggestRecurringQuests(goal: string, context?: string, durationDays?: number): Promise<unknown>;
  refineRecurringQuests(goal: string, context: string, durationDays: number, previous: unknown, feedback: string): Promise<unknown>;
  createRecurringQuest(suggestion: unknown): Promise<unknown>;
  updateRecurringQuest(id: string | number, body: unknown): Promise<unknown>;
  deleteRecurringQuest(id: string | number): Promise<unknown>;
}

export interface RecurringDeps {
  api: RecurringApi;
  confirm: (message: string, options: { confirmLabel: string; destructive: boolean }) => Promise<boolean>;
}

export interface GoalInput {
  goal: string;
  context: string;
  duration: number;
}

export interface RecurringState {
  list: RecurringQuest[];
  suggestions: RecurringSuggestion[];
  generating: boolean;
  creating: boolean;
  refining: boolean;
  error: string | null;
  /** The suggestion whose feedback dialog is open. */
  refineFor: RecurringSuggestion | null;
  /** The open feedback dialog's own failure, shown inside it (the manager's box lies under it). */
  refineError: string | null;
}

export const DELETE_QUESTION = 'Deletar esta meta recorrente?';

const suggestionsOf = (answer: unknown): RecurringSuggestion[] => {
  const list = (answer as SuggestionsAnswer | null)?.suggestions;
  return Array.isArray(list) ? list : [];
};

export class RecurringQuestsController extends Store<RecurringState> {
  // Set synchronously when a request starts, so a second press before the next render sends nothing.
  private pending = { generate: false, create: false, refine: false };

  constructor(private readonly deps: RecurringDeps) {
    super({ list: [], suggestions: [], generating: false, creating: false, refining: false, error: null, refineFor: null, refineError: null });
  }

  /** The list the manager starts from; replaced whenever the given quests change. */
  setGiven(quests: readonly RecurringQuest[]): void {
    this.patch({ list: [...quests] });
  }

  /** Every status at once, so no filter goes blank after an action. */
  async reload(): Promise<void> {
    try {
      const answer = await this.deps.api.listRecurringQuests();
      this.patch({ list: Array.isArray(answer) ? (answer as RecurringQuest[]) : [] });
    } catch (error) {
      this.patch({ error: failureText(error, '') });
    }
  }

  /** Answers true when the suggestions arrived (the form then closes). */
  async generate(input: GoalInput): Promise<boolean> {
    if (this.pending.generate) return false;
    const goal = input.goal.trim();
    if (goal === '') {
      this.patch({ error: 'Digite um objetivo' });
      return false;
    }
    this.pending.generate = true;
    this.patch({ generating: true, error: null });
    try {
      const answer = await this.deps.api.suggestRecurringQuests(goal, input.context, input.duration);
      this.patch({ suggestions: suggestionsOf(answer) });
      return true;
    } catch (error) {
      this.patch({ error: failureText(error, 'Falha ao gerar sugestões') });
      return false;
    } finally {
      this.pending.generate = false;
      this.patch({ generating: false });
    }
  }

  async approve(suggestion: RecurringSuggestion): Promise<void> {
    if (this.pending.create) return;
    this.pending.create = true;
    this.patch({ creating: true, error: null });
    try {
      await this.deps.api.createRecurringQuest(suggestion);
      this.patch({ suggestions: this.getState().suggestions.filter((s) => s !== suggestion) });
      await this.reload();
    } catch (error) {
      this.patch({ error: failureText(error, 'Falha ao criar meta') });
    } finally {
      this.pending.create = false;
      this.patch({ creating: false });
    }
  }

  reject(suggestion: RecurringSuggestion): void {
    this.patch({ suggestions: this.getState().suggestions.filter((s) => s !== suggestion) });
  }

  openRefine(suggestion: RecurringSuggestion): void {
    this.patch({ refineFor: suggestion, refineError: null });
  }

  closeRefine(): void {
    if (!this.getState().refining) this.patch({ refineFor: null, refineError: null });
  }

  /** Sends every shown suggestion with the feedback; answers true when they were replaced. */
  async refine(input: GoalInput, feedback: string): Promise<boolean> {
    if (this.pending.refine) return false;
    if (feedback.trim() === '') {
      this.patch({ error: 'Digite um feedback', refineError: 'Digite um feedback' });
      return false;
    }
    this.pending.refine = true;
    this.patch({ refining: true, error: null, refineError: null });
    try {
      const answer = await this.deps.api.refineRecurringQuests(input.goal.trim(), input.context, input.duration, this.getState().suggestions, feedback.trim());
      this.patch({ suggestions: suggestionsOf(answer), refining: false, refineFor: null });
      return true;
    } catch (error) {
      const text = failureText(error, 'Falha ao refinar sugestões');
      this.patch({ error: text, refineError: text });
      return false;
    } finally {
      this.pending.refine = false;
      this.patch({ refining: false });
    }
  }

  async updateStatus(id: string | number, status: string): Promise<void> {
    try {
      await this.deps.api.updateRecurringQuest(id, { status });
      await this.reload();
    } catch (error) {
      this.patch({ error: failureText(error, 'Falha ao atualizar') });
    }
  }

  async remove(id: string | number): Promise<void> {
    const confirmed = await this.deps.confirm(DELETE_QUESTION, { confirmLabel: 'Deletar', destructive: true });
    if (!confirmed) return;
    try {
      await this.deps.api.deleteRecurringQuest(id);
      await this.reload();
    } catch (error) {
      this.patch({ error: failureText(error, 'Falha ao deletar') });
    }
  }
}
