import type { ActiveHunt, HuntCard } from './hunts';
import { cardDifficulty, cleanCardTitle, dueInfo, firstUrl, fmtMMSS, huntTimes, sortHuntCards, urgencyColours } from './huntHelpers';

// A fixed local noon, so that "same day" and the times below do not depend on when tests run.
const NOW = new Date(2026, 5, 15, 12, 0, 0).getTime();
const MIN = 60_000;
const at = (offsetMs: number) => new Date(NOW + offsetMs).toISOString();

describe('cleanCardTitle', () => {
  test.each<[string | null | undefined, string]>([
    ['(8) Revisar capítulo 3 [25 min]', 'Revisar capítulo 3'],
    ['(8)Revisar capítulo 3', 'Revisar capítulo 3'],
    ['Revisar capítulo 3 (8)', 'Revisar capítulo 3 (8)'],
    ['Revisar [25 MIN]  ', 'Revisar'],
    ['Revisar[5min]', 'Revisar'],
    ['(3) Ler (2) artigos', 'Ler (2) artigos'],
    ['(3) (5) Dois prefixos', '(5) Dois prefixos'],
    ['Nota [25 min] [10 min]', 'Nota [25 min]'],
    ['Sem nada', 'Sem nada'],
    ['  espaços  ', 'espaços'],
    [' (8) Branco antes', '(8) Branco antes'],
    ['Prazo [amanhã]', 'Prazo [amanhã]'],
    [null, ''],
    [undefined, ''],
  ])('%j → %j', (title, shown) => {
    expect(cleanCardTitle(title)).toBe(shown);
  });
});

describe('cardDifficulty', () => {
  test.each<[string | null, number | null]>([
    ['(13) Projeto', 13],
    ['(8)Sem espaço', 8],
    ['(0) Zero', 0],
    [' (13) Branco antes', null],
    ['Tarefa (3)', null],
    ['( 3) Espaço dentro', null],
    ['(x) Letra', null],
    ['', null],
    [null, null],
  ])('%j → %j', (title, points) => {
    expect(cardDifficulty(title)).toBe(points);
  });
});

describe('fmtMMSS', () => {
  test.each([
    [0, '00:00'],
    [59, '00:59'],
    [60, '01:00'],
    [600, '10:00'],
    [3600, '60:00'],
    [3725, '62:05'],
    [6000, '100:00'],
  ])('%d s → %s', (seconds, text) => {
    expect(fmtMMSS(seconds)).toBe(text);
  });
});

describe('dueInfo at a fixed clock', () => {
  test.each<[string, number, string, string]>([
    ['10 s ago', -10_000, 'overdue', '0h atrás'],
    ['30 min ago', -30 * MIN, 'overdue', '1h atrás'],
    ['60 min ago', -60 * MIN, 'overdue', '1h atrás'],
    ['61 min ago', -61 * MIN, 'overdue', '2h atrás'],
    ['23 h ago', -23 * 60 * MIN, 'overdue', '23h atrás'],
    ['25 h ago', -25 * 60 * MIN, 'overdue', '1d atrás'],
    ['3 days ago', -72 * 60 * MIN, 'overdue', '3d atrás'],
    ['right now', 0, 'urgent', 'em 0min'],
    ['20 s ahead', 20_000, 'urgent', 'em 0min'],
    ['45 min ahead', 45 * MIN, 'urgent', 'em 45min'],
    ['90 min ahead', 90 * MIN, 'urgent', 'em 1h'],
    ['exactly 1440 min ahead', 1440 * MIN, 'urgent', 'em 1d'],
    ['1441 min ahead', 1441 * MIN, 'soon', 'em 1d'],
    ['2 days ahead', 2 * 1440 * MIN, 'soon', 'em 2d'],
    ['exactly 4320 min ahead', 4320 * MIN, 'soon', 'em 3d'],
    ['4321 min ahead', 4321 * MIN, 'future', 'em 3d'],
    ['10 days ahead', 10 * 1440 * MIN, 'future', 'em 10d'],
  ])('%s: %s, %s', (_name, offset, urgency, relative) => {
    const info = dueInfo(at(offset), NOW);
    expect(info).toMatchObject({ urgency, relative, timestamp: NOW + offset });
  });

  test.each<[string | null | undefined]>([[null], [undefined], [''], ['amanhã'], ['2026-13-45T99:00:00Z']])(
    '%j has no due info',
    (due) => {
      expect(dueInfo(due, NOW)).toBeNull();
    },
  );

  test('a due time today shows the hour and minute only; another day shows day and month too', () => {
    expect(dueInfo(new Date(2026, 5, 15, 18, 30).toISOString(), NOW)?.dateStr).toBe('18:30');
    const other = dueInfo(new Date(2026, 5, 16, 9, 5).toISOString(), NOW)?.dateStr ?? '';
    expect(other).toMatch(/^16\/06,? 09:05$/);
  });

  test('each urgency has its colours from the tokens', () => {
    expect(urgencyColours.overdue).toEqual({ bg: 'color-mix(in srgb, var(--bad) 18%, transparent)', fg: 'var(--bad-text)' });
    expect(urgencyColours.urgent).toEqual({ bg: 'color-mix(in srgb, var(--warn) 16%, transparent)', fg: 'var(--warn-text)' });
    expect(urgencyColours.soon).toEqual({ bg: 'color-mix(in srgb, var(--gold) 14%, transparent)', fg: 'var(--gold-text)' });
    expect(urgencyColours.future).toEqual({ bg: 'var(--color-neutral-800)', fg: 'var(--color-neutral-200)' });
  });
});

describe('firstUrl', () => {
  test.each<[string | null, string]>([
    ['Leia https://exemplo.com/a?b=1 antes', 'https://exemplo.com/a?b=1'],
    ['(ver https://exemplo.com/x) e mais', 'https://exemplo.com/x'],
    ['[link](https://exemplo.com/y)', 'https://exemplo.com/y'],
    ['[https://exemplo.com/z]', 'https://exemplo.com/z'],
    ['"http://a.test/q" e \'x\'', 'http://a.test/q'],
    ["'http://b.test/r'", 'http://b.test/r'],
    ['primeiro http://um.test depois https://dois.test', 'http://um.test'],
    ['ftp://arquivo.test e https://web.test', 'https://web.test'],
    ['https:// sem nada', ''],
    ['sem link', ''],
    [null, ''],
  ])('%j → %j', (text, url) => {
    expect(firstUrl(text)).toBe(url);
  });
});

describe('sortHuntCards', () => {
  const card = (id: string, extra: Partial<HuntCard> = {}): HuntCard => ({ id, name: id, ...extra });
  const ids = (cards: { id: string; listKey?: string }[]) => cards.map((c) => `${c.listKey}:${c.id}`);

  const list = {
    to_do: [
      card('t1', { name: '(3) t1', due: at(60 * MIN), minutes_logged: 10 }),
      card('t2', { name: 't2', due: '' }),
      card('t3', { name: '(8) t3', due: at(5 * MIN), minutes_logged: 40 }),
      card('t4', { name: '(3) t4', due: 'não é data', minutes_logged: 10 }),
    ],
    doing: [
      card('d1', { name: '(8) d1', due: at(60 * MIN) }),
      card('d2', { name: 'd2', minutes_logged: 40 }),
    ],
  };

  test.each<[string, string[]]>([
    ['default', ['doing:d1', 'doing:d2', 'to_do:t1', 'to_do:t2', 'to_do:t3', 'to_do:t4']],
    // Equal dues: doing first; no due and an unparsable due are equally late, in service order.
    ['deadline', ['to_do:t3', 'doing:d1', 'to_do:t1', 'doing:d2', 'to_do:t2', 'to_do:t4']],
    ['difficulty_desc', ['doing:d1', 'to_do:t3', 'to_do:t1', 'to_do:t4', 'doing:d2', 'to_do:t2']],
    ['difficulty_asc', ['doing:d2', 'to_do:t2', 'to_do:t1', 'to_do:t4', 'doing:d1', 'to_do:t3']],
    ['invested_desc', ['doing:d2', 'to_do:t3', 'to_do:t1', 'to_do:t4', 'doing:d1', 'to_do:t2']],
    ['no_such_mode', ['doing:d1', 'doing:d2', 'to_do:t1', 'to_do:t2', 'to_do:t3', 'to_do:t4']],
    ['constructor', ['doing:d1', 'doing:d2', 'to_do:t1', 'to_do:t2', 'to_do:t3', 'to_do:t4']],
  ])('%s', (mode, order) => {
    expect(ids(sortHuntCards(list, mode))).toEqual(order);
  });

  test('in deadline mode cards without dues keep doing before to_do and the service order', () => {
    const undated = { to_do: [card('a'), card('b')], doing: [card('c'), card('d')] };
    expect(ids(sortHuntCards(undated, 'deadline'))).toEqual(['doing:c', 'doing:d', 'to_do:a', 'to_do:b']);
  });

  test.each([[null], [undefined], [{}], [{ to_do: null, doing: null }]])('%j gives no cards', (answer) => {
    expect(sortHuntCards(answer, 'default')).toEqual([]);
  });

  test('the service lists are left as they came', () => {
    const doing = [card('x'), card('y')];
    sortHuntCards({ doing }, 'invested_desc');
    expect(doing).toEqual([card('x'), card('y')]);
  });
});

describe('huntTimes', () => {
  const hunt = (plannedMinutes: number, ageMs: number): ActiveHunt => ({
    cardId: 'c',
    cardName: 'Tarefa',
    plannedMinutes,
    startedAt: NOW - ageMs,
    url: '',
  });

  test.each<[string, ActiveHunt | null, Partial<ReturnType<typeof huntTimes>>]>([
    ['no session', null, { elapsedSeconds: 0, remainingSeconds: 0, expired: false, timeText: '00:00', progress: 0 }],
    ['just started', hunt(20, 0), { elapsedSeconds: 0, remainingSeconds: 1200, expired: false, timeText: '20:00', progress: 0 }],
    ['a clock behind the start', hunt(20, -5000), { elapsedSeconds: 0, remainingSeconds: 1200, expired: false }],
    ['14:50 of 15', hunt(15, (14 * 60 + 50) * 1000), { elapsedMinutes: 14, remainingSeconds: 10, expired: false, timeText: '00:10' }],
    ['15:00 of 15', hunt(15, 15 * MIN), { remainingSeconds: 0, expired: true, timeText: '+00:00', progress: 100 }],
    ['21:05 of 20', hunt(20, (21 * 60 + 5) * 1000), { elapsedMinutes: 21, expired: true, timeText: '+01:05', progress: 100 }],
    ['999 ms is no second yet', hunt(5, 999), { elapsedSeconds: 0 }],
  ])('%s', (_name, session, expected) => {
    expect(huntTimes(session, NOW)).toMatchObject(expected);
  });

  test('progress of 890 s in 900 s', () => {
    expect(huntTimes(hunt(15, 890_000), NOW).progress).toBeCloseTo(98.89, 2);
  });
});
