// The paper review's answers, typed once. Members keep the core request names, so the library's and
// the studio's controllers take this in place of `api`.
import { api } from '../core/api';
import type { PaperReview } from './paperRecords';
import type { VerificationResult } from './paperVerification';

type Args<K extends keyof typeof api> = Parameters<(typeof api)[K]>;

export const papersApi = {
  /** Read as unknown: anything but a list is an empty library (`asPaperList`). */
  listPaperReviews: () => api.listPaperReviews<unknown>(),
  getPaperReview: (...args: Args<'getPaperReview'>) => api.getPaperReview<PaperReview | null>(...args),
  uploadPaperReview: (...args: Args<'uploadPaperReview'>) => api.uploadPaperReview<PaperReview | null>(...args),
  importArxivPaperReview: (...args: Args<'importArxivPaperReview'>) => api.importArxivPaperReview<PaperReview | null>(...args),
  deletePaperReview: (...args: Args<'deletePaperReview'>) => api.deletePaperReview<unknown>(...args),
  regeneratePaperReview: (...args: Args<'regeneratePaperReview'>) => api.regeneratePaperReview<unknown>(...args),
  /** Read as unknown: the studio keeps only an answer that carries an id. */
  askPaperCognitiveZoom: (...args: Args<'askPaperCognitiveZoom'>) => api.askPaperCognitiveZoom(...args),
  paperZoomToReviewItem: (...args: Args<'paperZoomToReviewItem'>) => api.paperZoomToReviewItem<{ item_id?: string }>(...args),
  createTrackFromPaperConcept: (...args: Args<'createTrackFromPaperConcept'>) =>
    api.createTrackFromPaperConcept<{ track?: { id?: string } }>(...args),
  answerPaperReview: (...args: Args<'answerPaperReview'>) => api.answerPaperReview<VerificationResult>(...args),
  updatePaperAnnotations: (...args: Args<'updatePaperAnnotations'>) => api.updatePaperAnnotations(...args),
};
