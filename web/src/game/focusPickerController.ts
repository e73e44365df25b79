// The start dialog's task list without React: the service's active cards, read when the picker
// opens, every 30 seconds while it is open and on demand. Only the newest read's answer counts;
// closing the picker makes every read still out an old one.
import { failureText } from '../core/failureText';
import { Store } from '../core/Store';
import type { HuntCardList } from './hunts';

export const PICKER_RELOAD_MS = 30_000;

export interface FocusPickerState {
  lists: HuntCardList;
  loading: boolean;
  error: string | null;
}

export interface FocusPickerCollaborators {
  readCards(): Promise<unknown>;
}

const EMPTY: HuntCardList = { to_do: [], doing: [] };

export function asCardList(answer: unknown): HuntCardList {
  if (typeof answer !== 'object' || answer === null) return EMPTY;
  const { to_do, doing } = answer as HuntCardList;
  return { to_do: Array.isArray(to_do) ? to_do : [], doing: Array.isArray(doing) ? doing : [] };
}

export class FocusPickerController extends Store<FocusPickerState> {
  constructor(private readonly collaborators: FocusPickerCollaborators) {
    super({ lists: EMPTY, loading: true, error: null });
  }

  /** Reads at once and then every 30 seconds; the stop ends the reloads and drops reads still out. */
  start(): () => void {
    void this.load();
    const timer = setInterval(() => void this.load(), PICKER_RELOAD_MS);
    return () => {
      clearInterval(timer);
      this.dropTickets('read');
    };
  }

  load = async (): Promise<void> => {
    const current = this.ticket('read');
    this.patch({ error: null });
    try {
      const answer = await this.collaborators.readCards();
      if (current()) this.patch({ lists: asCardList(answer) });
    } catch (failure) {
      if (current()) this.patch({ error: failureText(failure, String(failure)) });
    } finally {
      if (current()) this.patch({ loading: false });
    }
  };
}
