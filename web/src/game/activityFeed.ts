// The Today page's activity: feed entries built from stream events, the three notices, and the
// recent list that joins the feed with the points history. No React.
import type { LiveEvent } from '../core/eventStream';
import { eventFeedColour, eventFeedText, fullEventName } from './eventFeedText';
import { hourMinute, hourMinuteOf, num } from './gameLabels';
import type { ExpLogEntry } from './gameRecords';

export const FEED_LIMIT = 6;
export const RECENT_LIMIT = 8;
// The longest text a row or notice shows; the service's names and types can be any length.
export const ROW_TEXT_LIMIT = 160;

// The text cut to the limit with "…", never inside a surrogate pair; reads only what it keeps.
export function rowText(text: string): string {
  if (text.length <= ROW_TEXT_LIMIT) return text;
  let end = ROW_TEXT_LIMIT - 1;
  const code = text.charCodeAt(end - 1);
  if (code >= 0xd800 && code <= 0xdbff) end -= 1;
  return `${text.slice(0, end)}…`;
}

export interface FeedEntry {
  id: string;
  /** "HH:MM". */
  t: string;
  text: string;
  color: string;
}

/** A row of the recent list: a feed entry, or a line of the points history with its detail. */
export interface RecentRow extends FeedEntry {
  key: string;
  detail?: string;
}

/** Whether a stream event shows in the feed: every event but SYNC, which only refreshes. */
export function isFeedEvent(event: LiveEvent): boolean {
  return event.event_type !== 'SYNC';
}

export function feedEntryFor(event: LiveEvent, now: number = Date.now()): FeedEntry {
  const id = event.id ? String(event.id) : `${event.created_at ?? ''}-${fullEventName(event)}`;
  return {
    id,
    t: hourMinuteOf(event.created_at) ?? hourMinute(now),
    text: rowText(eventFeedText(event)),
    color: eventFeedColour(event),
  };
}

/**
 * The feed with `entry` on top, at most six entries. An event delivered twice (the stream
 * replays after a reconnect) keeps one row, on top.
 */
export function pushFeedEntry(feed: readonly FeedEntry[], entry: FeedEntry): FeedEntry[] {
  return [entry, ...feed.filter((e) => e.id !== entry.id)].slice(0, FEED_LIMIT);
}

function metaText(metadata: Record<string, unknown>, key: string): string | null {
  const value = metadata[key];
  if (typeof value === 'string' && value !== '') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return null;
}

/** The short notice of the three game events that announce themselves, else null. */
export function eventNotice(event: LiveEvent): string | null {
  const notice = fullNotice(event);
  return notice === null ? null : rowText(notice);
}

function fullNotice(event: LiveEvent): string | null {
  const metadata = event.metadata ?? {};
  switch (fullEventName(event)) {
    case 'SHADOW.PROMOTED':
      return `👑 ${metaText(metadata, 'name') ?? 'Automação'} ascendeu ao rank ${metaText(metadata, 'to_rank') ?? '?'}!`;
    case 'MISSION.RESOLVED': {
      const name = metaText(metadata, 'shadow_name') ?? 'Automação';
      return metadata.success === false ? `⚠️ ${name} falhou na missão.` : `✅ ${name} retornou de missão.`;
    }
    case 'INVENTORY.ITEM_OBTAINED':
      return `🎁 Item: ${metaText(metadata, 'name') ?? 'novo item'} (${metaText(metadata, 'rarity') ?? '?'})`;
    default:
      return null;
  }
}

/** The notice as a desktop notification's text: without its first word (the emoji) and the blank. */
export function notificationBody(notice: string): string {
  const blank = notice.indexOf(' ');
  return blank < 0 ? notice : notice.slice(blank + 1);
}

function attributePairs(affected: ExpLogEntry['attributes_affected']): string {
  if (!affected || typeof affected !== 'object') return '';
  return Object.entries(affected)
    .map(([code, points]) => `${code} +${points}`)
    .join(' · ');
}

export function expLogRow(entry: ExpLogEntry): RecentRow {
  const amount = num(entry.amount);
  const gain = amount >= 0;
  const pairs = attributePairs(entry.attributes_affected);
  return {
    key: `exp:${entry.id}`,
    id: String(entry.id),
    t: hourMinuteOf(entry.created_at) ?? '·',
    text: rowText(entry.source_detail || entry.source || 'Movimentação de pontos'),
    detail: rowText(`${gain ? '+' : ''}${amount} pontos${pairs ? ` · ${pairs}` : ''}`),
    color: gain ? 'var(--color-accent-400)' : 'var(--bad)',
  };
}

/** The feed's entries, then the first lines of the points history; eight rows at most. */
export function recentActivity(feed: readonly FeedEntry[], expLog: readonly ExpLogEntry[]): RecentRow[] {
  const rows: RecentRow[] = feed.map((entry) => ({ ...entry, key: `feed:${entry.id}` }));
  for (const entry of expLog.slice(0, RECENT_LIMIT)) rows.push(expLogRow(entry));
  return rows.slice(0, RECENT_LIMIT);
}
