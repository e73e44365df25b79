// The tutor kit's own calls: a doubt asked and followed to its answer, a conversation read back,
// the track's materials and a doubt saved for review. The kit's users take it as it is.
import { api, type PathId } from '../../core/api';
import type { RecordId } from './kitRecords';
import type { TeachingConversation, TeachingJob, TeachingMaterialsPage } from './teaching';

type Args<K extends keyof typeof api> = Parameters<(typeof api)[K]>;

export const teachingApi = {
  askStudyDoubt: (...args: Args<'askStudyDoubt'>) => api.askStudyDoubt<TeachingJob>(...args),
  getTeachingJob: (id: PathId) => api.getTeachingJob<TeachingJob>(id),
  getTeachingConversation: (...args: Args<'getTeachingConversation'>) => api.getTeachingConversation<TeachingConversation>(...args),
  getTeachingMaterials: (...args: Args<'getTeachingMaterials'>) => api.getTeachingMaterials<TeachingMaterialsPage>(...args),
  doubtToReviewItem: (...args: Args<'doubtToReviewItem'>) => api.doubtToReviewItem<{ item_id: RecordId }>(...args),
};
