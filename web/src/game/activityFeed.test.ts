import type { LiveEvent } from '../core/eventStream';
import {
  eventNotice,
  expLogRow,
  feedEntryFor,
  isFeedEvent,
  notificationBody,
  pushFeedEntry,
  recentActivity,
  type FeedEntry,
} from './activityFeed';
import type { ExpLogEntry } from './gameRecords';

const local = (h: number, m: number) => new Date(2026, 2, 10, h, m).getTime();

const ev = (full: string, metadata: Record<string, unknown> = {}, extra: Partial<LiveEvent> = {}): LiveEvent => {
  const [event_type, event] = full.split('.');
  return { event_type, event, metadata, ...extra };
};

describe('feed entries', () => {
  it('take the event id, its time and the feed text and colour', () => {
    const entry = feedEntryFor(ev('CARD.MOVED', { name: 'Lista' }, { id: 'e-1', created_at: new Date(local(9, 5)).toISOString() }));
    expect(entry).toEqual({ id: 'e-1', t: '09:05', text: 'Tarefa “Lista” moveu de lista', color: 'var(--color-accent-400)' });
  });

  it('without an id are keyed by time and full name; without a time show now', () => {
    const at = new Date(local(9, 5)).toISOString();
    expect(feedEntryFor(ev('LEVEL.UP', {}, { created_at: at })).id).toBe(`${at}-LEVEL.UP`);
    expect(feedEntryFor(ev('LEVEL.UP'), local(14, 7)).t).toBe('14:07');
  });

  it('keep the newest six, newest first', () => {
    let feed: FeedEntry[] = [];
    for (let i = 1; i <= 7; i += 1) feed = pushFeedEntry(feed, { id: `e-${i}`, t: '10:00', text: `${i}`, color: '' });
    expect(feed.map((e) => e.id)).toEqual(['e-7', 'e-6', 'e-5', 'e-4', 'e-3', 'e-2']);
  });

  it('keep one row for an event delivered twice', () => {
    const first = { id: 'e-1', t: '10:00', text: 'a', color: '' };
    const feed = pushFeedEntry(pushFeedEntry([first], { id: 'e-2', t: '10:01', text: 'b', color: '' }), first);
    expect(feed.map((e) => e.id)).toEqual(['e-1', 'e-2']);
  });

  it.each([
    ['a 2 MB event type', { event_type: 'X'.repeat(2_000_000), event: 'HAPPENED', metadata: {} }],
    ['a 2 MB card name', { event_type: 'CARD', event: 'CREATED', metadata: { name: 'n'.repeat(2_000_000) } }],
    ['a long name of emoji', { event_type: 'CARD', event: 'CREATED', metadata: { name: '😀'.repeat(200) } }],
  ])('cut the text of %s to 160 characters', (_name, event) => {
    const { text } = feedEntryFor(event as LiveEvent);
    expect(text.length).toBeLessThanOrEqual(160);
    expect(text.endsWith('…')).toBe(true);
    expect(text).not.toMatch(/[\uD800-\uDBFF]…$/);
  });

  it('cut a notice and a points line the same way', () => {
    expect(eventNotice(ev('INVENTORY.ITEM_OBTAINED', { name: 'i'.repeat(1_000_000) }))!.length).toBe(160);
    const row = expLogRow({ id: 1, amount: 5, source_detail: 's'.repeat(1_000_000), created_at: null } as unknown as ExpLogEntry);
    expect(row.text.length).toBe(160);
  });

  it('leave out SYNC, which only refreshes', () => {
    expect(isFeedEvent(ev('SYNC.REQUIRED', { reason: 'connected' }))).toBe(false);
    expect(isFeedEvent(ev('CARD.MOVED'))).toBe(true);
  });
});

describe('notices', () => {
  const cases: [string, Record<string, unknown>, string | null][] = [
    ['SHADOW.PROMOTED', { name: 'Revisor', to_rank: 'B' }, '👑 Revisor ascendeu ao rank B!'],
    ['SHADOW.PROMOTED', { shadow_name: 'Revisor', to_rank: 'B' }, '👑 Automação ascendeu ao rank B!'],
    ['MISSION.RESOLVED', { shadow_name: 'Revisor', success: false }, '⚠️ Revisor falhou na missão.'],
    ['MISSION.RESOLVED', { shadow_name: 'Revisor', success: true }, '✅ Revisor retornou de missão.'],
    ['MISSION.RESOLVED', { name: 'Revisor' }, '✅ Automação retornou de missão.'],
    ['INVENTORY.ITEM_OBTAINED', { name: 'Caneta', rarity: 'RARO' }, '🎁 Item: Caneta (RARO)'],
    ['INVENTORY.ITEM_OBTAINED', {}, '🎁 Item: novo item (?)'],
    ['CARD.COMPLETED', { name: 'x' }, null],
    ['MISSION.DEPLOYED', { shadow_name: 'x' }, null],
  ];
  it.each(cases)('%s %j', (full, metadata, expected) => {
    expect(eventNotice(ev(full, metadata))).toBe(expected);
  });

  it('reach the desktop without their emoji', () => {
    expect(notificationBody('⚠️ Revisor falhou na missão.')).toBe('Revisor falhou na missão.');
    expect(notificationBody('👑 Revisor ascendeu ao rank B!')).toBe('Revisor ascendeu ao rank B!');
    expect(notificationBody('sem-espaço')).toBe('sem-espaço');
  });
});

describe('points history rows', () => {
  const entry = (over: Partial<ExpLogEntry>): ExpLogEntry => ({ id: 1, amount: 10, created_at: new Date(local(8, 30)).toISOString(), ...over });
  const cases: [Partial<ExpLogEntry>, Partial<ReturnType<typeof expLogRow>>][] = [
    [{ source_detail: 'Tarefa concluída', source: 'CARD' }, { text: 'Tarefa concluída', detail: '+10 pontos', color: 'var(--color-accent-400)' }],
    [{ source_detail: '', source: 'POMODORO' }, { text: 'POMODORO' }],
    [{ source_detail: null, source: null }, { text: 'Movimentação de pontos' }],
    [{ amount: 0 }, { detail: '+0 pontos', color: 'var(--color-accent-400)' }],
    [{ amount: -15 }, { detail: '-15 pontos', color: 'var(--bad)' }],
    [{ amount: 35, attributes_affected: { INT: 2, AGI: 1 } }, { detail: '+35 pontos · INT +2 · AGI +1' }],
    [{ attributes_affected: {} }, { detail: '+10 pontos' }],
    [{ created_at: null }, { t: '·' }],
    [{ created_at: 'não é data' }, { t: '·' }],
    [{}, { t: '08:30' }],
  ];
  it.each(cases)('%j', (over, expected) => {
    expect(expLogRow(entry(over))).toMatchObject(expected);
  });
});

describe('recent activity', () => {
  const log = (n: number): ExpLogEntry[] => Array.from({ length: n }, (_, i) => ({ id: `x${i}`, amount: 5 }));
  const feed = (n: number): FeedEntry[] => Array.from({ length: n }, (_, i) => ({ id: `f${i}`, t: '10:00', text: `f${i}`, color: '' }));

  it('puts the feed first, then the history, eight rows at most', () => {
    const rows = recentActivity(feed(3), log(15));
    expect(rows).toHaveLength(8);
    expect(rows.map((r) => r.id)).toEqual(['f0', 'f1', 'f2', 'x0', 'x1', 'x2', 'x3', 'x4']);
  });

  it('never exceeds eight rows with a full feed', () => {
    expect(recentActivity(feed(6), log(8))).toHaveLength(8);
    expect(recentActivity([], log(15))).toHaveLength(8);
    expect(recentActivity([], [])).toEqual([]);
  });

  it('keys feed and history rows apart, even with the same id', () => {
    const rows = recentActivity([{ id: '1', t: '', text: '', color: '' }], [{ id: 1, amount: 1 }]);
    expect(new Set(rows.map((r) => r.key)).size).toBe(2);
  });
});
