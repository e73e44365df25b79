// The spread of unspent attribute points before they are sent: the allocation per attribute, the
// one request that sends it and its failure. A late answer after the form went away changes nothing.
import type { AttributeCode } from '../core/gameProfile';
import { failureText } from '../core/failureText';
import { Store } from '../core/Store';

export type Allocation = Record<AttributeCode, number>;
export const NO_ALLOCATION: Allocation = { FOR: 0, AGI: 0, VIT: 0, INT: 0, PER: 0 };

export interface AttributePointsState {
  allocation: Allocation;
  busy: boolean;
  error: string | null;
}

export interface AttributePointsDeps {
  distribute: (points: Partial<Allocation>) => Promise<unknown>;
  /** The page's reload after a distribution; the form stays busy until it ends. Read at call time. */
  onDistributed: () => unknown;
}

/** The points to send: only the attributes with an allocation above 0. */
export function pointsToSend(allocation: Allocation): Partial<Allocation> {
  return Object.fromEntries(Object.entries(allocation).filter(([, points]) => points > 0)) as Partial<Allocation>;
}

const sumOf = (allocation: Allocation) => Object.values(allocation).reduce((total, points) => total + points, 0);

export class AttributePointsController extends Store<AttributePointsState> {
  constructor(private readonly deps: AttributePointsDeps) {
    super({ allocation: NO_ALLOCATION, busy: false, error: null });
  }

  /** One point more or less on `code`, never past the `unspent` points nor below 0. */
  readonly change = (code: AttributeCode, delta: 1 | -1, unspent: number): void => {
    const { allocation } = this.getState();
    if (delta > 0 && sumOf(allocation) >= unspent) return;
    if (delta < 0 && allocation[code] <= 0) return;
    this.patch({ allocation: { ...allocation, [code]: allocation[code] + delta } });
  };

  readonly confirm = async (): Promise<void> => {
    const { allocation, busy } = this.getState();
    const points = pointsToSend(allocation);
    if (Object.keys(points).length === 0 || busy) return;
    const current = this.ticket('send');
    this.patch({ busy: true, error: null });
    try {
      await this.deps.distribute(points);
      if (!current()) return;
      this.patch({ allocation: NO_ALLOCATION });
      await this.deps.onDistributed();
    } catch (failure) {
      if (current()) this.patch({ error: failureText(failure, String(failure)) });
    }
    if (current()) this.patch({ busy: false });
  };
}
