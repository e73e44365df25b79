// Times in fixtures and seeds may be written relative to the moment they are read or stored, so the
// demo stays believable whenever it is run:
//
//   "@+90m", "@-3h", "@+2d"          an instant from now (ISO 8601)
//   "@today 09:12"                   that clock time today, in the machine's zone
//   "@date", "@date-18d", "@date+1d" a calendar date in São Paulo (YYYY-MM-DD), today or days from it
//
// Any other text stays as written.

const RELATIVE = /^@([+-])(\d+)([mhd])$/;
const TODAY_AT = /^@today (\d{1,2}):(\d{2})$/;
const RELATIVE_DATE = /^@date(?:([+-])(\d+)d)?$/;
const UNIT_MS = { m: 60_000, h: 3_600_000, d: 86_400_000 };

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

/** One relative time text at `now`; any other text unchanged. */
export function resolveTime(text, now = Date.now()) {
  const relative = RELATIVE.exec(text);
  if (relative) {
    const [, sign, amount, unit] = relative;
    return new Date(now + (sign === '-' ? -1 : 1) * Number(amount) * UNIT_MS[unit]).toISOString();
  }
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
