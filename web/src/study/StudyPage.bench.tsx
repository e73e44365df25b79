// The study page at scale (`make bench`): 50 tracks (all with lessons waiting), the selected one
// with 200 sources and 30 lessons of history. Times the first render until the day's lesson, the
// sources and the history are on screen, and a switch to another track until its records replace
// the first one's.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { bench, describe } from 'vitest';
import { fakeApi } from '../test/fakeApi';
import { printMedians, timed } from '../test/benchTimes';
import { settle } from '../test/settle';
import { makeConcept, makeLesson, makeQuestion, makeTrack } from '../test/studyRecords';
import StudyPage from './StudyPage';
import { LIST_PART } from '../core/useListWindow';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const TRACKS = 50;
const SOURCES = 200;
const HISTORY = 30;

const tracks = Array.from({ length: TRACKS }, (_, i) =>
  makeTrack({ id: `trk-${i}`, title: `Trilha ${i}: tópico de estudo número ${i}`, lessons_generated: 20 + i, lessons_answered: 19 + i }),
);
const sourcesOf = (track: string) => ({
  sources: Array.from({ length: SOURCES }, (_, i) => ({
    id: `${track}-src-${i}`,
    title: i % 4 === 0 ? `Capítulo ${i}.pdf` : i % 4 === 1 ? `https://www.youtube.com/watch?v=aula-${i}` : i % 4 === 2 ? `Anotação: ${i}.png` : `Resumo ${i}.md`,
    kind: i % 10 === 9 ? 'imported' : 'file',
    status: i % 10 === 9 ? 'ERROR' : i % 7 === 0 ? 'PROCESSING' : 'READY',
    meta: { indexed_pages: i % 50 },
    error: i % 10 === 9 ? { message: 'Sem texto legível.', action: 'Envie de novo.' } : null,
  })),
  indexing: 0,
  configured: true,
});
const historyOf = (track: string) =>
  Array.from({ length: HISTORY }, (_, i) =>
    makeLesson({
      id: `${track}-les-${i}`,
      track_id: track,
      title: `Lição ${HISTORY - i} de ${track}`,
      lesson_date: `2026-11-${String(30 - i).padStart(2, '0')}`,
      answered_at: '2026-11-30T20:00:00Z',
      score_correct: i % 5,
      score_total: 4,
      outcome: ['LEVEL_UP', 'HOLD', 'LEVEL_DOWN', 'HOLD_CAP'][i % 4],
      study_seconds: 600 + i * 30,
      questions: Array.from({ length: 4 }, (_, q) => makeQuestion({ disputed: q === 0 && i % 6 === 0 })),
    }),
  );
const concepts = Array.from({ length: 40 }, (_, i) => makeConcept({ name: `Conceito ${i}`, p_know: (i * 37) % 100 / 100 }));

function answerService() {
  fakeApi.reset();
  fakeApi
    .answer('listStudyTracks', tracks)
    .answer('getStudyReviewStats', { due_today: 12 })
    .answer('getStudyLevels', { labels: {} })
    .answer('getPendingLesson', ([id]: unknown[]) => makeLesson({ id: `${id}-pending`, track_id: String(id), title: `Lição pendente de ${id}` }))
    .answer('listStudyLessons', ([id]: unknown[]) => historyOf(String(id)))
    .answer('listStudyDoubts', [])
    .answer('getStudyKnowledge', { concepts })
    .answer('listTrackSources', ([id]: unknown[]) => sourcesOf(String(id)))
    .answer('getTeachingMaterials', { results: [], has_more: false });
}

// Plain selector counts: role queries over a thousand buttons would time jsdom, not the page.
const count = (selector: string) => document.querySelectorAll(selector).length;

async function renderPage() {
  localStorage.clear();
  render(<StudyPage />);
  await settle(40);
  if (!screen.queryByText('Lição pendente de trk-0')) throw new Error('the first track was not selected');
  if (count('[title="Remover da trilha"]') !== Math.min(SOURCES, LIST_PART)) throw new Error('the first part of the sources is not listed');
  if (count('[title="Reabrir: dá para contestar um gabarito errado"]') !== HISTORY) throw new Error('the history is not all listed');
}

printMedians('the study page, 50 tracks, 200 sources, 30 lessons of history');

describe('study page, 50 tracks with 200 sources and 30 lessons of history', () => {
  bench(
    'first render until the selected track is shown',
    async () => {
      answerService();
      await timed('study page: first render with data', renderPage);
      cleanup();
    },
    { iterations: 10, warmupIterations: 1, throws: true },
  );

  bench(
    'switch to another track until its records replace the first',
    async () => {
      answerService();
      await renderPage();
      await timed('study page: switch track', async () => {
        fireEvent.click(screen.getByText('Trilha 37: tópico de estudo número 37').closest('button')!);
        await settle(40);
        if (!screen.queryByText('Lição pendente de trk-37')) throw new Error('the other track did not show');
        if (count('[title="Remover da trilha"]') !== Math.min(SOURCES, LIST_PART)) throw new Error('the other track’s sources are missing');
      });
      cleanup();
    },
    { iterations: 10, warmupIterations: 1, throws: true },
  );
});
