import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeApi } from '../test/fakeApi';
import { flushMicrotasks } from '../test/fakeShell';
import { makeTrack } from '../test/studyRecords';
import { DEFAULT_TRACK_FIELDS } from './studyPageState';
import { sourcesFailedAlert } from './trackCreation';
import { CLOSED_FORM, TrackFormController, type TrackFormCollaborators } from './trackFormController';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

// The form with the fake service, a clock the test moves, and a page that records what it is told.
function harness() {
  const timers: Array<{ at: number; run: () => void }> = [];
  const told: string[] = [];
  const form = new TrackFormController({
    api: fakeApi.api as unknown as TrackFormCollaborators['api'],
    startLesson: async (trackId) => void told.push(`lição ${trackId}`),
    clock: {
      now: () => 0,
      after: (ms, run) => {
        const timer = { at: ms, run };
        timers.push(timer);
        return () => void timers.splice(timers.indexOf(timer) >>> 0, 1);
      },
    },
    alert: async (text) => void told.push(`alerta ${text}`),
    created: async (track) => void told.push(`criada ${track.id}`),
  });
  return { form, timers, told };
}

let h: ReturnType<typeof harness>;

beforeEach(() => {
  fakeApi.reset();
  fakeApi.answer('createStudyTrack', makeTrack({ id: 'trk-log', title: 'Logaritmos' }));
  fakeApi.answer('listTrackSources', { sources: [], indexing: 0, configured: true });
  h = harness();
});
afterEach(() => h.form.dispose());

const typed = () => {
  h.form.openForm();
  h.form.setFields((fields) => ({ ...fields, title: 'Logaritmos' }));
};

describe('the form as typed', () => {
  it.each<[string, () => void, Partial<typeof CLOSED_FORM>]>([
    ['a field takes a value or a change of the current one', () => (h.form.setFields({ ...DEFAULT_TRACK_FIELDS, topic: 'Log' }), h.form.setFields((f) => ({ ...f, level: 3 }))), { fields: { ...DEFAULT_TRACK_FIELDS, topic: 'Log', level: 3 } }],
    ['"Cancelar" forgets the sources and the URL, and keeps the fields', () => (typed(), h.form.setUrlDraft('https://exemplo.org'), h.form.setPendingSources((s) => [...s, { kind: 'url', url: 'https://a.org' }]), h.form.closeForm()), { open: false, pendingSources: [], urlDraft: '', fields: { ...DEFAULT_TRACK_FIELDS, title: 'Logaritmos' } }],
  ])('%s', (_name, act, expected) => {
    act();
    expect(h.form.getState()).toMatchObject(expected);
  });

  it('an empty title creates nothing', async () => {
    h.form.openForm();
    await h.form.createTrack();
    expect(fakeApi.callsOf('createStudyTrack')).toEqual([]);
  });
});

it('a created track is handed to the page, the form closes afresh, and the failures come after', async () => {
  fakeApi.fail('addTrackSourceUrl', 422, 'Endereço inacessível.');
  typed();
  h.form.setPendingSources([{ kind: 'url', url: 'https://exemplo.org/log' }]);
  await h.form.createTrack();
  expect(h.told).toEqual([
    'lição trk-log',
    'criada trk-log',
    `alerta ${sourcesFailedAlert(['https://exemplo.org/log: Endereço inacessível.'], 1)}`,
  ]);
  expect(h.form.getState()).toEqual(CLOSED_FORM);
});

it('a creation waiting for its sources ends without a word when the page goes', async () => {
  fakeApi.answer('addTrackSourceUrl', { source_id: 's-1', status: 'processing' });
  typed();
  h.form.setPendingSources([{ kind: 'url', url: 'https://exemplo.org/log' }]);
  const created = h.form.createTrack();
  await flushMicrotasks();
  expect(h.form.getState().progress).toBe('aguardando o processamento das fontes…');
  expect(h.timers).toHaveLength(1);
  h.form.dispose();
  await created;
  expect(h.timers).toHaveLength(0);
  expect(h.told).toEqual([]);
});
