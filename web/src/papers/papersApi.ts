// The paper studio's answers, typed once. Members keep the core request names, so the studio's
// controller takes this in place of `api`.
import { api } from '../core/api';
import type { VerificationResult } from './paperVerification';

type Args<K extends keyof typeof api> = Parameters<(typeof api)[K]>;

export const papersApi = {
  /** Read as unknown: the studio keeps only an answer that carries an id. */
  askPaperCognitiveZoom: (...args: Args<'askPaperCognitiveZoom'>) => api.askPaperCognitiveZoom(...args),
  paperZoomToReviewItem: (...args: Args<'paperZoomToReviewItem'>) => api.paperZoomToReviewItem<{ item_id?: string }>(...args),
  createTrackFromPaperConcept: (...args: Args<'createTrackFromPaperConcept'>) =>
    api.createTrackFromPaperConcept<{ track?: { id?: string } }>(...args),
  answerPaperReview: (...args: Args<'answerPaperReview'>) => api.answerPaperReview<VerificationResult>(...args),
  updatePaperAnnotations: (...args: Args<'updatePaperAnnotations'>) => api.updatePaperAnnotations(...args),
};
