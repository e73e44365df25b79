// The tutor kit's own endpoints: a doubt asked and followed to its answer, its rating and media,
// a conversation read back, the track's materials and a doubt saved for review.
import { defineApi } from '../../core/api';
import { get, op, post, query, seg, type PathId } from '../../core/apiClient';
import type { RecordId } from './kitRecords';
import type { TeachingConversation, TeachingJob, TeachingMaterialsPage } from './teaching';

export const teachingApi = defineApi({
  askStudyDoubt: op((body: unknown) => post<TeachingJob>('/teaching/ask', body)),
  getTeachingJob: op((jobId: PathId) => get<TeachingJob>(`/teaching/jobs/${seg(jobId)}`)),
  rateTeaching: op((jobId: PathId, resolved: boolean) => post<unknown>(`/teaching/jobs/${seg(jobId)}/feedback`, { resolved })),
  getTeachingMedia: op((jobId: PathId, name: string) => get<Blob>(`/teaching/jobs/${seg(jobId)}/media/${seg(name)}`, { responseType: 'blob' })),
  getTeachingConversation: op((conversationId: PathId) => get<TeachingConversation>(`/teaching/conversations/${seg(conversationId)}`)),
  getTeachingMaterials: op((trackId?: PathId, page = 1) => get<TeachingMaterialsPage>(`/teaching/materials${query({ page, track_id: trackId })}`)),
  doubtToReviewItem: op((doubtId: PathId) => post<{ item_id: RecordId }>(`/study/doubts/by-id/${seg(doubtId)}/review-item`)),
});
