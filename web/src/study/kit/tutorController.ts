// The tutor panel's asking and following without React: a doubt asked, its job followed until the
// explanation is ready (also a job resumed when the panel opens again at the same place), and the
// doubt kept for review. Only the newest ask or resume may change the panel, and nothing does once
// the panel is gone.
import { isApiError, SESSION_CHANGED_STATUS } from '../../core/apiClient';
import type { AppStorage } from '../../core/appStorage';
import { failureText } from '../../core/failureText';
import { Store } from '../../core/Store';
import type { RecordId, StudyDoubt } from './kitRecords';
import { jobPhase, type QuestionReview, type TeachingJob, type TeachingMessage } from './teaching';
import type { teachingApi } from './teachingApi';
import { doubtRequest, newIdempotencyKey, type TutorMode } from './tutorRules';

export const POLL_INTERVAL_MS = 1500;
const CANCELLED_TEXT = 'A operação foi cancelada.';
const NO_ANSWER_TEXT = 'O Assistente não respondeu. Tente de novo.';
const SAVE_FAILED_TEXT = 'Falha ao guardar para revisão.';

export interface TutorState {
  input: string;
  asked: string;
  answer: string | null;
  recorded: StudyDoubt | null;
  busy: boolean;
  error: string;
  saved: boolean;
  saving: boolean;
  conversationId: RecordId | null;
  job: TeachingJob | null;
  format: string;
  earlier: TeachingMessage[];
}

/** Where the panel asks from, as the view shows it now. */
export interface TutorPlace {
  trackId: RecordId;
  lessonId: RecordId | null | undefined;
  excerpt: string;
  mode: TutorMode;
  questionIndex: number | null;
  /** Where the job last asked from this place is kept. */
  key: string;
}

export interface TutorCallbacks {
  onRegistrada?: (doubt: StudyDoubt) => void;
  onGuardada?: (doubtId: RecordId, reviewItemId: RecordId) => void;
  onQuestionReviewed?: (review: QuestionReview) => void;
}

export interface TutorCollaborators {
  api: Pick<typeof teachingApi, 'askStudyDoubt' | 'getTeachingJob' | 'getTeachingConversation' | 'doubtToReviewItem'>;
  storage: Pick<AppStorage, 'getItem' | 'setItem'>;
  place(): TutorPlace;
  callbacks(): TutorCallbacks;
  wait?(ms: number): Promise<void>;
}

// A signed-out or switched session ends a poll without a word.
function silentFailure(error: unknown): boolean {
  return isApiError(error) && (error.status === 401 || error.status === SESSION_CHANGED_STATUS);
}

const wait = (ms: number) => new Promise<void>((done) => window.setTimeout(done, ms));

export class TutorController extends Store<TutorState> {
  constructor(
    private readonly collaborators: TutorCollaborators,
    existing: StudyDoubt | null = null,
  ) {
    super({
      input: existing?.question ?? '',
      asked: existing?.question ?? '',
      answer: existing?.answer ?? null,
      recorded: existing,
      busy: false,
      error: '',
      saved: Boolean(existing?.review_item_id),
      saving: false,
      conversationId: null,
      job: null,
      format: 'auto',
      earlier: [],
    });
  }

  setInput = (input: string): void => this.patch({ input });
  setFormat = (format: string): void => this.patch({ format });

  /** Follows the job last asked from `key`, if one was. */
  resume = async (key: string): Promise<void> => {
    const stored = this.collaborators.storage.getItem(key);
    if (!stored) return;
    const current = this.ticket('loop');
    try {
      const found = await this.collaborators.api.getTeachingJob(stored);
      if (!current()) return;
      this.patch({ busy: jobPhase(found.status) !== 'ready' });
      await this.poll(found, current);
    } catch (failure) {
      if (current()) this.stopFollowing(failure);
    }
  };

  ask = async (text?: string, reviewOnly = false): Promise<void> => {
    const place = this.collaborators.place();
    const { input, conversationId, format } = this.getState();
    const q = (text ?? input).trim();
    if (place.mode === 'help' && q === '') return;
    const current = this.ticket('loop');
    this.patch({ busy: true, error: '' });
    try {
      const body = doubtRequest({
        trackId: place.trackId,
        lessonId: place.lessonId,
        conversationId,
        excerpt: place.excerpt,
        question: q,
        mode: place.mode,
        format,
        questionIndex: place.questionIndex,
        reviewOnly,
        key: newIdempotencyKey(),
      });
      const started = await this.collaborators.api.askStudyDoubt(body);
      this.collaborators.storage.setItem(place.key, String(started.id));
      if (!current()) return;
      this.patch({ asked: q, input: '', answer: null, recorded: null });
      await this.poll(started, current);
    } catch (failure) {
      if (current()) this.patch({ error: failureText(failure, NO_ANSWER_TEXT) });
    } finally {
      if (current()) this.patch({ busy: false });
    }
  };

  save = async (): Promise<void> => {
    const { recorded, saved } = this.getState();
    if (!recorded || saved) return;
    this.patch({ saving: true });
    try {
      const answer = await this.collaborators.api.doubtToReviewItem(recorded.id);
      this.patch({ saved: true });
      this.collaborators.callbacks().onGuardada?.(recorded.id, answer.item_id);
    } catch (failure) {
      this.patch({ error: failureText(failure, SAVE_FAILED_TEXT) });
    } finally {
      this.patch({ saving: false });
    }
  };

  askAnother = (): void => this.patch({ answer: null, recorded: null, input: '', saved: false });

  private async poll(first: TeachingJob, current: () => boolean): Promise<void> {
    let job = first;
    for (;;) {
      if (!current()) return;
      const result = job.result;
      const text = result?.answer ?? result?.partial_answer;
      this.patch({
        job,
        asked: job.payload?.question ?? '',
        ...(job.conversation_id !== null && job.conversation_id !== undefined ? { conversationId: job.conversation_id } : {}),
        ...(typeof text === 'string' ? { answer: text } : {}),
      });
      const phase = jobPhase(job.status);
      if (phase === 'failed') {
        this.patch({ busy: false, error: job.error?.message || CANCELLED_TEXT });
        return;
      }
      if (phase === 'ready') {
        const callbacks = this.collaborators.callbacks();
        if (result?.question_review) callbacks.onQuestionReviewed?.(result.question_review);
        this.patch({ ...(typeof result?.answer === 'string' ? { answer: result.answer } : {}), recorded: result?.doubt ?? null, busy: false });
        if (result?.doubt) callbacks.onRegistrada?.(result.doubt);
        const conversation = job.conversation_id;
        if (conversation !== null && conversation !== undefined) {
          try {
            const read = await this.collaborators.api.getTeachingConversation(conversation);
            if (current()) this.patch({ earlier: (read?.messages ?? []).slice(0, -2) });
          } catch {
            // The answer stays shown without the earlier exchange.
          }
        }
        return;
      }
      await (this.collaborators.wait ?? wait)(POLL_INTERVAL_MS);
      if (!current()) return;
      try {
        job = await this.collaborators.api.getTeachingJob(job.id);
      } catch (failure) {
        if (current()) this.stopFollowing(failure);
        return;
      }
    }
  }

  // A job that can no longer be read ends the wait; a signed-out or switched session says nothing.
  private stopFollowing(failure: unknown): void {
    this.patch(silentFailure(failure) ? { busy: false } : { busy: false, error: failureText(failure, NO_ANSWER_TEXT) });
  }
}
