import { apiError } from '../test/fakeApi';
import {
  claimEvidence,
  firstArea,
  firstName,
  fmtProfileDay,
  hubName,
  journeyItems,
  mapCountsLine,
  profileJobStep,
  type ProfileEvidence,
} from './profileMap';

const item = (id: string, over: Partial<ProfileEvidence> = {}): ProfileEvidence => ({ id, group: 'preferences', kind: 'preference', text: id, ...over });

describe('fmtProfileDay', () => {
  test.each([
    ['a date-only text keeps its calendar day', '2026-12-14', '14 de dezembro'],
    ['a full time', '2026-03-02T15:00:00.000Z', '2 de março'],
    ['no date', undefined, 'Registro sem data'],
    ['an empty text', '', 'Registro sem data'],
    ['an unreadable date', 'ontem à noite', 'Registro sem data'],
  ])('%s', (_name, text, expected) => {
    expect(fmtProfileDay(text)).toBe(expected);
  });

  test('the day of a date-only text holds west of Greenwich', () => {
    const zone = process.env.TZ;
    process.env.TZ = 'America/Sao_Paulo';
    try {
      expect(new Date('2026-12-14').getDate()).toBe(13);
      expect(fmtProfileDay('2026-12-14')).toBe('14 de dezembro');
    } finally {
      process.env.TZ = zone;
    }
  });
});

describe('firstArea', () => {
  test.each([
    ['goals and interests only → goals', [item('a', { group: 'interests' }), item('b', { group: 'goals' })], 'goals'],
    ['learning before interests in the areas order', [item('a', { group: 'interests' }), item('b', { group: 'learning' })], 'learning'],
    ['only the journey → preferences', [item('a', { group: 'journey' })], 'preferences'],
    ['nothing → preferences', [], 'preferences'],
  ])('%s', (_name, evidence, expected) => {
    expect(firstArea(evidence)).toBe(expected);
  });
});

describe('journeyItems', () => {
  test('takes journey items and study tracks, newest first by text, undated last', () => {
    const list = [
      item('old', { group: 'journey', created_at: '2026-01-02' }),
      item('pref', { group: 'preferences', created_at: '2026-05-01' }),
      item('undated', { group: 'journey', created_at: null }),
      item('track', { group: 'learning', kind: 'study_track', created_at: '2026-03-01T10:00:00Z' }),
      item('new', { group: 'journey', created_at: '2026-04-01' }),
    ];
    expect(journeyItems(list).map((e) => e.id)).toEqual(['new', 'track', 'old', 'undated']);
  });

  test('shows the first 40', () => {
    const list = Array.from({ length: 45 }, (_, i) => item(`j${i}`, { group: 'journey', created_at: `2026-01-${String(i + 1).padStart(2, '0')}` }));
    const shown = journeyItems(list);
    expect(shown).toHaveLength(40);
    expect(shown[0].id).toBe('j44');
  });
});

describe('claimEvidence', () => {
  const evidence = [item('p1'), item('j1', { group: 'journey' }), item('g1', { group: 'goals' })];

  test.each([
    ['the first cited item in the evidence order', ['g1', 'p1'], 'p1', 'preferences'],
    ['a journey item opens interests', ['j1'], 'j1', 'interests'],
    ['an id the map lacks → nothing', ['gone'], null, null],
  ])('%s', (_name, ids, id, area) => {
    const found = claimEvidence({ title: 't', evidence_ids: ids }, evidence);
    expect(found ? [found.item.id, found.area] : [null, null]).toEqual([id, area]);
  });

  test('finds a numeric id given as text', () => {
    expect(claimEvidence({ evidence_ids: ['7'] }, [item('x'), { id: 7, group: 'goals' }])?.area).toBe('goals');
  });
});

describe('names', () => {
  test.each([
    ['Ziv Vovur Ridur', 'Ziv', 'Ziv'],
    ['  Maximilianoaugusto Silva', 'Maximilianoaugusto', 'Maximilianoaug'],
    ['', 'Você', 'Você'],
    [null, 'Você', 'Você'],
  ])('%j greets %j, hub %j', (name, first, hub) => {
    expect(firstName(name)).toBe(first);
    expect(hubName(name)).toBe(hub);
  });
});

test('the counts line counts every item and the study tracks, then the consolidation day', () => {
  const evidence = [item('a'), item('t', { kind: 'study_track' }), item('b', { kind: 'study_track' })];
  expect(mapCountsLine({ evidence })).toBe('3 registros disponíveis · 2 trilhas');
  expect(mapCountsLine({ evidence, summary: { generated_at: '2026-12-14' } })).toBe('3 registros disponíveis · 2 trilhas · Visão consolidada em 14 de dezembro');
});

describe('profileJobStep', () => {
  test.each([
    ['READY forgets and reloads', { job: { id: 'j', status: 'READY' } }, { forget: true, reload: true, next: null }],
    ['ERROR with a message', { job: { id: 'j', status: 'ERROR', error: { message: 'Sem memória' } } }, { forget: true, reload: false, error: 'Sem memória', next: null }],
    ['ERROR without a message', { job: { id: 'j', status: 'ERROR' } }, { forget: true, reload: false, error: 'A consolidação foi interrompida.', next: null }],
    ['CANCELLED', { job: { id: 'j', status: 'CANCELLED', error: { message: '' } } }, { forget: true, reload: false, error: 'A consolidação foi interrompida.', next: null }],
    ['RUNNING asks again after 1.5 s', { job: { id: 'j', status: 'RUNNING' } }, { forget: false, reload: false, next: 1500 }],
    ['QUEUED asks again after 1.5 s', { job: { id: 'j', status: 'QUEUED' } }, { forget: false, reload: false, next: 1500 }],
    ['404 stops with its message', { failure: apiError(404, 'Explicação não encontrada.') }, { forget: true, reload: false, error: 'Explicação não encontrada.', next: null }],
    ['403 stops', { failure: apiError(403, 'Negado') }, { forget: true, reload: false, error: 'Negado', next: null }],
    ['410 stops', { failure: apiError(410, 'Expirou') }, { forget: true, reload: false, error: 'Expirou', next: null }],
    ['401 stops silently', { failure: apiError(401, 'Not authenticated') }, { forget: true, reload: false, next: null }],
    ['a changed session stops silently', { failure: apiError(499, 'A sessão mudou') }, { forget: true, reload: false, next: null }],
    ['500 shows the message, again after 5 s', { failure: apiError(500, 'Fora do ar') }, { forget: false, reload: false, error: 'Fora do ar', next: 5000 }],
    ['a network failure, in Portuguese, again after 5 s', { failure: new TypeError('Failed to fetch') }, { forget: false, reload: false, error: 'Sem conexão com o serviço. Verifique sua conexão.', next: 5000 }],
  ])('%s', (_name, poll, expected) => {
    expect(profileJobStep(poll)).toEqual(expected);
  });
});
