// The review tab's session, without React: the due items, one at a time, the answer sent for the
// current one with the service's verdict, and the tally. A load that a newer one replaced, or an
// answer after the tab went away, changes nothing.
import { Store } from '../core/Store';
import {
  addToTally,
  ANSWER_FAILED_TEXT,
  EMPTY_TALLY,
  isQuizItem,
  LOAD_FAILED_TEXT,
  spendPoints,
  type ReviewCounters,
  type ReviewTally,
} from './reviewSession';
import type { ReviewDueList, ReviewItem, ReviewResult } from './studyRecords';
import type { PathId } from '../core/apiClient';
import { failureText } from '../core/failureText';

export interface ReviewSessionApi {
  getReviewDue(): Promise<ReviewDueList>;
  reviewFlashcard(itemId: PathId, nota: number): Promise<ReviewResult>;
  reviewQuiz(itemId: PathId, choice: number): Promise<ReviewResult>;
}

export interface ReviewSessionState {
  items: ReviewItem[];
  index: number;
  counters: ReviewCounters | null;
  loading: boolean;
  error: string | null;
  sending: boolean;
  /** A quiz item's verdict, shown until "Próximo". */
  verdict: ReviewResult | null;
  tally: ReviewTally;
}

const INITIAL: ReviewSessionState = {
  items: [],
  index: 0,
  counters: null,
  loading: true,
  error: null,
  sending: false,
  verdict: null,
  tally: EMPTY_TALLY,
};

export class ReviewSessionController extends Store<ReviewSessionState> {
  constructor(private readonly api: ReviewSessionApi) {
    super(INITIAL);
  }

  /** The item being answered, null once every item was. */
  current(): ReviewItem | null {
    const { items, index } = this.getState();
    return index < items.length ? items[index] : null;
  }

  readonly load = async (): Promise<void> => {
    // An older load's answer is dropped.
    const generation = this.ticket('load');
    this.patch({ loading: true, error: null });
    try {
      const due = await this.api.getReviewDue();
      if (!generation()) return;
      this.patch({
        items: due?.items ?? [],
        counters: { total: due?.total, due_today: due?.due_today, exp_remaining: due?.exp_remaining },
        index: 0,
        verdict: null,
        tally: EMPTY_TALLY,
      });
    } catch (failure) {
      if (generation()) this.patch({ error: failureText(failure, LOAD_FAILED_TEXT) });
    } finally {
      if (generation()) this.patch({ loading: false });
    }
  };

  /** A flashcard's grade or a quiz item's choice; one answer at a time. */
  readonly answer = async (sent: { nota?: number; choice?: number }): Promise<void> => {
    const item = this.current();
    if (!item || this.getState().sending) return;
    this.patch({ sending: true });
    const quiz = isQuizItem(item);
    try {
      const result = quiz ? await this.api.reviewQuiz(item.id, sent.choice!) : await this.api.reviewFlashcard(item.id, sent.nota!);
      const { tally, counters, index } = this.getState();
      this.patch({
        tally: addToTally(tally, result, quiz ? {} : { nota: sent.nota }),
        counters: spendPoints(counters, result),
        ...(quiz ? { verdict: result ?? {} } : { index: index + 1 }),
      });
    } catch (failure) {
      this.patch({ error: failureText(failure, ANSWER_FAILED_TEXT) });
    } finally {
      this.patch({ sending: false });
    }
  };

  /** "Próximo" after a quiz item's verdict. */
  readonly next = (): void => {
    this.patch({ verdict: null, index: this.getState().index + 1 });
  };
}
