import { TutorController, type TutorCollaborators, type TutorPlace } from './tutorController';
import type { TeachingJob } from './teaching';
import { apiError } from '../../test/fakeApi';
import { pending, type Pending } from '../../test/pending';
import { makeDoubt, makeTeachingJob, makeTeachingResult } from '../../test/studyRecords';

const KEY = 'qm:tutor:u-1:trk-1:les-1';
const place: TutorPlace = { trackId: 'trk-1', lessonId: 'les-1', excerpt: 'desce o expoente', mode: 'doubt', questionIndex: null, key: KEY };

function start(stored: Record<string, string> = {}) {
  const jobs: Array<Pending<TeachingJob>> = [];
  const waits: Array<Pending<void>> = [];
  const storage = new Map(Object.entries(stored));
  const callbacks = { onRegistrada: vi.fn(), onGuardada: vi.fn(), onQuestionReviewed: vi.fn() };
  const collaborators: TutorCollaborators = {
    api: {
      askStudyDoubt: vi.fn(async () => makeTeachingJob({ id: 'tj-new', status: 'QUEUED', result: null, conversation_id: null })),
      getTeachingJob: vi.fn(() => {
        const job = pending<TeachingJob>();
        jobs.push(job);
        return job.promise;
      }),
      getTeachingConversation: vi.fn(async () => ({ messages: [1, 2, 3].map((id) => ({ id, content: `m${id}` })) })),
      doubtToReviewItem: vi.fn(async () => ({ item_id: 'ri-1' })),
    },
    storage: { getItem: (key) => storage.get(key) ?? null, setItem: (key, value) => void storage.set(key, value) },
    place: () => place,
    callbacks: () => callbacks,
    wait: () => {
      const waited = pending<void>();
      waits.push(waited);
      return waited.promise;
    },
  };
  return { model: new TutorController(collaborators), collaborators, callbacks, jobs, waits, storage };
}

const flush = () => new Promise((r) => setTimeout(r, 0));
const ready = makeTeachingJob({ id: 'tj-new', result: makeTeachingResult({ answer: 'Pronto.', doubt: makeDoubt({ id: 'dv-9' }) }) });

test('an ask keeps its job, follows it to the answer, calls back and reads the earlier exchange', async () => {
  const t = start();
  t.model.setInput('  Por que?  ');
  const asked = t.model.ask();
  await flush();
  expect(t.storage.get(KEY)).toBe('tj-new');
  expect(t.model.getState()).toMatchObject({ busy: true, input: '', asked: 'Por que subtrai um?' });
  t.waits[0].resolve();
  await flush();
  t.jobs[0].resolve(ready);
  await asked;
  expect(t.model.getState()).toMatchObject({ busy: false, answer: 'Pronto.', recorded: { id: 'dv-9' }, earlier: [{ id: 1, content: 'm1' }] });
  expect(t.callbacks.onRegistrada).toHaveBeenCalledTimes(1);
  await t.model.save();
  expect(t.callbacks.onGuardada).toHaveBeenCalledWith('dv-9', 'ri-1');
  expect(t.model.getState().saved).toBe(true);
});

test.each([
  ['a failed job shows its message', () => Promise.resolve(makeTeachingJob({ status: 'ERROR', error: { message: 'Sem créditos.' } })), 'Sem créditos.'],
  ['a failed read says the tutor did not answer', () => Promise.reject(apiError(500, '')), 'O Assistente não respondeu. Tente de novo.'],
  ['a session that ended says nothing', () => Promise.reject(apiError(401, 'Sessão encerrada')), ''],
])('resuming: %s', async (_, answer, error) => {
  const t = start({ [KEY]: 'tj-1' });
  vi.mocked(t.collaborators.api.getTeachingJob).mockImplementationOnce(answer);
  await t.model.resume(KEY);
  expect(t.model.getState()).toMatchObject({ busy: false, error });
});

test('a place without a stored job resumes nothing', async () => {
  const t = start();
  await t.model.resume(KEY);
  expect(t.collaborators.api.getTeachingJob).not.toHaveBeenCalled();
});

test.each([
  ['a newer ask', (t: ReturnType<typeof start>) => void t.model.ask('Outra')],
  ['a newer resume', (t: ReturnType<typeof start>) => void t.model.resume(KEY)],
  ['the panel closing', (t: ReturnType<typeof start>) => t.model.dispose()],
])('after %s, the older job changes nothing and calls nobody back', async (_, after) => {
  const t = start({ [KEY]: 'tj-1' });
  void t.model.resume(KEY);
  after(t);
  await flush();
  const before = t.model.getState();
  t.jobs[0].resolve(ready);
  await flush();
  expect(t.model.getState()).toBe(before);
  expect(t.callbacks.onRegistrada).not.toHaveBeenCalled();
});
