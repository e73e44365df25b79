// The calendar day in São Paulo, where lessons and due dates are dated, whatever the user's zone.
export const SAO_PAULO_TIME_ZONE = 'America/Sao_Paulo';

const DAY_FORMAT = new Intl.DateTimeFormat('en-CA', { timeZone: SAO_PAULO_TIME_ZONE, year: 'numeric', month: '2-digit', day: '2-digit' });

/** The São Paulo day of an instant as YYYY-MM-DD (compared as text); "" for an instant that is none. */
export function saoPauloDay(at: Date | number = new Date()): string {
  const time = typeof at === 'number' ? at : at.getTime();
  if (!Number.isFinite(time)) return '';
  const parts = Object.fromEntries(DAY_FORMAT.formatToParts(time).map((p) => [p.type, p.value]));
  return `${parts.year}-${parts.month}-${parts.day}`;
}
