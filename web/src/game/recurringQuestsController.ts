// What the recurring-quest manager does with the service: suggestions from a goal, refined from
// feedback, approved into quests; pause, resume, complete and delete. One error text at a time.
// The manager renders its state through useSyncExternalStore.
import { errorMessage } from './automationTexts';
import type { RecurringQuest, RecurringSuggestion, SuggestionsAnswer } from './gameRecords';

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

const textOr = (error: unknown, fallback: string) => errorMessage(error) || fallback;

export class RecurringQuestsController {
  private state: RecurringState = { list: [], suggestions: [], generating: false, creating: false, refining: false, error: null, refineFor: null, refineError: null };
  private listeners = new Set<() => void>();
  private disposed = false;
  // Set synchronously when a request starts, so a second press before the next render sends nothing.
  private pending = { generate: false, create: false, refine: false };

  constructor(private readonly deps: RecurringDeps) {}

  getState = (): RecurringState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  dispose(): void {
    this.disposed = true;
    this.listeners.clear();
  }

  private set(patch: Partial<RecurringState>): void {
    if (this.disposed) return;
    this.state = { ...this.state, ...patch };
    for (const listener of this.listeners) listener();
  }

  /** The list the manager starts from; replaced whenever the given quests change. */
  setGiven(quests: readonly RecurringQuest[]): void {
    this.set({ list: [...quests] });
  }

  /** Every status at once, so no filter goes blank after an action. */
  async reload(): Promise<void> {
    try {
      const answer = await this.deps.api.listRecurringQuests();
      this.set({ list: Array.isArray(answer) ? (answer as RecurringQuest[]) : [] });
    } catch (error) {
      this.set({ error: errorMessage(error) });
    }
  }

  /** Answers true when the suggestions arrived (the form then closes). */
  async generate(input: GoalInput): Promise<boolean> {
    if (this.pending.generate) return false;
    const goal = input.goal.trim();
    if (goal === '') {
      this.set({ error: 'Digite um objetivo' });
      return false;
    }
    this.pending.generate = true;
    this.set({ generating: true, error: null });
    try {
      const answer = await this.deps.api.suggestRecurringQuests(goal, input.context, input.duration);
      this.set({ suggestions: suggestionsOf(answer) });
      return true;
    } catch (error) {
      this.set({ error: textOr(error, 'Falha ao gerar sugestões') });
      return false;
    } finally {
      this.pending.generate = false;
      this.set({ generating: false });
    }
  }

  async approve(suggestion: RecurringSuggestion): Promise<void> {
    if (this.pending.create) return;
    this.pending.create = true;
    this.set({ creating: true, error: null });
    try {
      await this.deps.api.createRecurringQuest(suggestion);
      this.set({ suggestions: this.state.suggestions.filter((s) => s !== suggestion) });
      await this.reload();
    } catch (error) {
      this.set({ error: textOr(error, 'Falha ao criar meta') });
    } finally {
      this.pending.create = false;
      this.set({ creating: false });
    }
  }

  reject(suggestion: RecurringSuggestion): void {
    this.set({ suggestions: this.state.suggestions.filter((s) => s !== suggestion) });
  }

  openRefine(suggestion: RecurringSuggestion): void {
    this.set({ refineFor: suggestion, refineError: null });
  }

  closeRefine(): void {
    if (!this.state.refining) this.set({ refineFor: null, refineError: null });
  }

  /** Sends every shown suggestion with the feedback; answers true when they were replaced. */
  async refine(input: GoalInput, feedback: string): Promise<boolean> {
    if (this.pending.refine) return false;
    if (feedback.trim() === '') {
      this.set({ error: 'Digite um feedback', refineError: 'Digite um feedback' });
      return false;
    }
    this.pending.refine = true;
    this.set({ refining: true, error: null, refineError: null });
    try {
      const answer = await this.deps.api.refineRecurringQuests(input.goal.trim(), input.context, input.duration, this.state.suggestions, feedback.trim());
      this.set({ suggestions: suggestionsOf(answer), refining: false, refineFor: null });
      return true;
    } catch (error) {
      const text = textOr(error, 'Falha ao refinar sugestões');
      this.set({ error: text, refineError: text });
      return false;
    } finally {
      this.pending.refine = false;
      this.set({ refining: false });
    }
  }

  async updateStatus(id: string | number, status: string): Promise<void> {
    try {
      await this.deps.api.updateRecurringQuest(id, { status });
      await this.reload();
    } catch (error) {
      this.set({ error: textOr(error, 'Falha ao atualizar') });
    }
  }

  async remove(id: string | number): Promise<void> {
    const confirmed = await this.deps.confirm(DELETE_QUESTION, { confirmLabel: 'Deletar', destructive: true });
    if (!confirmed) return;
    try {
      await this.deps.api.deleteRecurringQuest(id);
      await this.reload();
    } catch (error) {
      this.set({ error: textOr(error, 'Falha ao deletar') });
    }
  }
}
