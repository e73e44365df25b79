// The study page's service for its tests: two active tracks (Cálculo I with a lesson waiting,
// Física without), an abandoned one, and empty histories, doubts, concepts and sources.
import { fakeApi } from './fakeApi';
import { makeLesson, makeTrack } from './studyRecords';

export const calculo = makeTrack({ id: 'trk-calc', title: 'Cálculo I', lessons_generated: 12, lessons_answered: 11 });
export const fisica = makeTrack({ id: 'trk-fis', title: 'Física', lessons_generated: 6, lessons_answered: 6 });
export const espanhol = makeTrack({ id: 'trk-esp', title: 'Espanhol para viagem', status: 'ABANDONED', lessons_generated: 3, lessons_answered: 1 });

export const lessonOf = (track: { id: string | number }, over = {}) =>
  makeLesson({ id: `les-${track.id}`, track_id: track.id, title: `Lição de ${track.id}`, ...over });

export function answerStudyPage(tracks = [espanhol, fisica, calculo]): void {
  fakeApi.answer('listStudyTracks', tracks);
  fakeApi.answer('getStudyReviewStats', { due_today: 3 });
  fakeApi.answer('getStudyLevels', { labels: { 4: 'Básico firme' } });
  fakeApi.answer('getPendingLesson', ([id]: unknown[]) => (id === 'trk-fis' ? null : lessonOf({ id: String(id) })));
  fakeApi.answer('listStudyLessons', []);
  fakeApi.answer('listStudyDoubts', []);
  fakeApi.answer('getStudyKnowledge', { concepts: [] });
  fakeApi.answer('listTrackSources', { sources: [], indexing: 0, configured: true });
  fakeApi.answer('getTeachingMaterials', { items: [], has_more: false });
}
