// The paper review's endpoints, one line each with its answer.
import { defineApi } from '../core/api';
import { del, get, op, patch, post, postForm, present, query, seg, type PathId } from '../core/apiClient';
import type { PaperReview } from './paperRecords';
import type { VerificationResult } from './paperVerification';

export interface PaperUploadOptions {
  title?: string | null;
  level?: number | null;
  forceNew?: boolean | null;
}

export interface ArxivImport {
  arxiv: string;
  level?: number;
  forceNew?: boolean;
}

export interface PaperStep {
  sectionIndex?: number;
  stepIndex?: number;
  zoomId?: PathId | null;
}

function uploadForm(file: Blob, { title, level, forceNew }: PaperUploadOptions): FormData {
  const form = new FormData();
  form.append('file', file);
  if (present(title)) form.append('title', String(title));
  form.append('level', String(level ?? 5));
  form.append('force_new', forceNew ? 'true' : 'false');
  return form;
}

const paper = (id: PathId) => `/paper-reviews/${seg(id)}`;

export const papersApi = defineApi({
  /** Read as unknown: anything but a list is an empty library (`asPaperList`). */
  listPaperReviews: op(() => get<unknown>('/paper-reviews')),
  getPaperReview: op((id: PathId) => get<PaperReview | null>(paper(id))),
  uploadPaperReview: op((file: Blob, options: PaperUploadOptions = {}) => postForm<PaperReview | null>('/paper-reviews/upload', uploadForm(file, options))),
  importArxivPaperReview: op(({ arxiv, level = 5, forceNew = false }: ArxivImport) => post<PaperReview | null>('/paper-reviews/arxiv', { arxiv, level, force_new: forceNew })),
  getPaperPageImageBlob: op((id: PathId, page: number, scale = 2) => get<Blob>(`${paper(id)}/pages/${encodeURIComponent(String(page))}.png${query({ scale })}`, { responseType: 'blob' })),
  getPaperPdfBlob: op((id: PathId) => get<Blob>(`${paper(id)}/pdf`, { responseType: 'blob' })),
  updatePaperAnnotations: op((id: PathId, annotations: unknown) => patch<unknown>(`${paper(id)}/annotations`, { user_annotations: annotations })),
  deletePaperReview: op((id: PathId) => del<unknown>(paper(id))),
  /** Read as unknown: the studio keeps only an answer that carries an id. */
  askPaperCognitiveZoom: op((id: PathId, body: unknown) => post<unknown>(`${paper(id)}/zoom`, body)),
  regeneratePaperReview: op((id: PathId) => post<unknown>(`${paper(id)}/regenerate`)),
  answerPaperReview: op((id: PathId, answers: unknown, studySeconds: number) => post<VerificationResult>(`${paper(id)}/answer`, { answers, study_seconds: studySeconds })),
  createTrackFromPaperConcept: op((id: PathId, body: unknown) => post<{ track?: { id?: string } }>(`${paper(id)}/create-track`, body)),
  paperZoomToReviewItem: op((zoomId: PathId) => post<{ item_id?: string }>(`/paper-reviews/zooms/${seg(zoomId)}/review-item`)),
  getPaperStepAudioBlob: op((id: PathId, { sectionIndex = 0, stepIndex = 0, zoomId = null }: PaperStep = {}, signal?: AbortSignal) =>
    post<Blob>(`${paper(id)}/tts`, { section_index: sectionIndex, step_index: stepIndex, zoom_id: zoomId }, { signal, responseType: 'blob' }),
  ),
});
