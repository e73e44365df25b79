// What the points history and the attribute radar draw, from the points log and the profile's
// attributes. No React.
import type { ExpLogEntry } from '../game/gameRecords';
import { count } from './analyticsCharts';

/** The part of the character's profile the radar reads. */
export interface ProfileAttributes {
  attributes?: Record<string, number> | null;
}

export const TIMELINE_DAYS = 14;
export const LISTED_ENTRIES = 10;

/** The day sums of the log: keyed by the date the service wrote ("unknown" without one), the last 14. */
export function dayTotals(logs: readonly ExpLogEntry[]): { date: string; exp: number }[] {
  const sums = new Map<string, number>();
  for (const entry of logs) {
    const key = entry.created_at ? String(entry.created_at).slice(0, 10) : 'unknown';
    sums.set(key, (sums.get(key) ?? 0) + count(entry.amount));
  }
  return [...sums.keys()]
    .sort()
    .slice(-TIMELINE_DAYS)
    .map((key) => ({ date: key === 'unknown' ? key : key.slice(5), exp: sums.get(key) ?? 0 }));
}

/** "+35", "-15": the sign before a signed amount. */
export function signed(amount: number): string {
  return amount >= 0 ? `+${amount}` : String(amount);
}

/** "FOR+2, INT+1" */
export function affectedText(affected: ExpLogEntry['attributes_affected']): string {
  return Object.entries(affected ?? {})
    .map(([attribute, points]) => `${attribute}+${points}`)
    .join(', ');
}

/** The radar's points in the object's order; null when the attributes cannot be drawn. */
export function attributePoints(attributes: unknown): { attr: string; value: number }[] | null {
  if (attributes === null || typeof attributes !== 'object' || Array.isArray(attributes)) return null;
  const entries = Object.entries(attributes as Record<string, unknown>);
  if (entries.length === 0) return null;
  return entries.map(([attr, value]) => ({ attr, value: count(value) }));
}
