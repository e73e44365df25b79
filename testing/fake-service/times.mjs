// Times in fixtures and seeds may be written relative to the moment they are read or stored, so the
// demo stays believable whenever it is run:
//
//   "@+90m", "@-3h", "@+2d"          an instant from now (ISO 8601)
//   "@today-40m", "@today-4h-1d"     that long ago (up to 6h), kept inside today's São Paulo day
//                                    (or inside the day that many days back): early in the day the
//                                    offsets shrink in proportion, so the order stays and the day holds
//   "@today 09:12"                   that clock time today, in the machine's zone
//   "@date", "@date-18d", "@date+1d" a calendar date in São Paulo (YYYY-MM-DD), today or days from it
//
// Any other text stays as written.

const RELATIVE = /^@([+-])(\d+)([mhd])$/;
const TODAY_AT = /^@today (\d{1,2}):(\d{2})$/;
const RELATIVE_DATE = /^@date(?:([+-])(\d+)d)?$/;
const WITHIN_DAY = /^@today-(\d+)([mh])(?:-(\d+)d)?$/;
const UNIT_MS = { m: 60_000, h: 3_600_000, d: 86_400_000 };
// The longest offset a "@today-…" time may name: from this much of the day on, offsets are exact.
const WITHIN_DAY_SPAN_MS = 6 * UNIT_MS.h;

const clock = new Intl.DateTimeFormat('en-GB', { timeZone: 'America/Sao_Paulo', hourCycle: 'h23', hour: '2-digit', minute: '2-digit', second: '2-digit' });

const calendar = new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Sao_Paulo', year: 'numeric', month: '2-digit', day: '2-digit' });

/** The São Paulo calendar date of a time (a Date or milliseconds) as YYYY-MM-DD. */
export function localDate(at) {
  return calendar.format(new Date(at));
}

/** The São Paulo calendar date of a time as DD/MM/YYYY, as the service writes it in names. */
export function dayMonthYear(at) {
  return localDate(at).split('-').reverse().join('/');
}

/** A YYYY-MM-DD date moved by whole calendar days. */
function shiftDate(date, days) {
  const [year, month, day] = date.split('-').map(Number);
  return new Date(Date.UTC(year, month - 1, day + days)).toISOString().slice(0, 10);
}

/** "@date" and "@date±Nd" as a São Paulo date; any other text unchanged. */
export function resolveDate(text, now = Date.now()) {
  const m = RELATIVE_DATE.exec(text);
  if (!m) return text;
  const today = localDate(now);
  return m[1] ? shiftDate(today, (m[1] === '-' ? -1 : 1) * Number(m[2])) : today;
}

/** Milliseconds since midnight in São Paulo at `now`. */
function sinceMidnight(now) {
  const [h, m, sec] = clock.format(new Date(now)).split(':').map(Number);
  return ((h * 60 + m) * 60 + sec) * 1000 + (now % 1000);
}

/** "@today-…": the offset, shrunk early in the day so that it stays after midnight, and whole days back. */
function withinDay(amount, unit, days, now) {
  const offset = Number(amount) * UNIT_MS[unit];
  if (offset > WITHIN_DAY_SPAN_MS) throw new Error(`"@today-${amount}${unit}" reaches past ${WITHIN_DAY_SPAN_MS / UNIT_MS.h}h`);
  const scale = Math.min(1, sinceMidnight(now) / WITHIN_DAY_SPAN_MS);
  return new Date(now - offset * scale - Number(days ?? 0) * UNIT_MS.d).toISOString();
}

/** One relative time text at `now`; any other text unchanged. */
export function resolveTime(text, now = Date.now()) {
  const relative = RELATIVE.exec(text);
  if (relative) {
    const [, sign, amount, unit] = relative;
    return new Date(now + (sign === '-' ? -1 : 1) * Number(amount) * UNIT_MS[unit]).toISOString();
  }
  const within = WITHIN_DAY.exec(text);
  if (within) return withinDay(within[1], within[2], within[3], now);
  if (RELATIVE_DATE.test(text)) return resolveDate(text, now);
  const today = TODAY_AT.exec(text);
  if (today) {
    const at = new Date(now);
    at.setHours(Number(today[1]), Number(today[2]), 0, 0);
    return at.toISOString();
  }
  return text;
}

/** Every relative time text inside a record resolved, leaving the stored record unchanged. */
export function resolveTimes(value, now = Date.now()) {
  if (typeof value === 'string') return value.startsWith('@') ? resolveTime(value, now) : value;
  if (Array.isArray(value)) return value.map((item) => resolveTimes(item, now));
  if (value && typeof value === 'object') {
    return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, resolveTimes(item, now)]));
  }
  return value;
}

/** The relative time texts of a record resolved in place, so that later reads answer the same times. */
export function settleTimes(value, now = Date.now()) {
  if (!value || typeof value !== 'object') return value;
  for (const key of Object.keys(value)) {
    const item = value[key];
    if (typeof item === 'string') {
      if (item.startsWith('@')) value[key] = resolveTime(item, now);
    } else settleTimes(item, now);
  }
  return value;
}
