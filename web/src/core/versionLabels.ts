const FULL_REVISION = /^[0-9a-f]{40}/;

// A source revision shortened for the footer: seven digits of a full hash (marked " local" for a
// build from a working tree); anything else is shown as it stands.
export function revisionLabel(revision: string): string {
  if (!FULL_REVISION.test(revision)) return revision;
  return revision.slice(0, 7) + (revision.endsWith('-local') ? ' local' : '');
}

export function platformLabel(platform: string): string {
  const text = platform.toLowerCase();
  if (text.includes('mac')) return 'Mac';
  if (text.includes('win')) return 'Windows';
  return 'Desktop';
}

// The build time as local date and time in "pt-BR" ("16/12/2026, 22:47:50", as toLocaleString
// gives it), or the text as it stands when it is no date. Written out by hand: the footer is part of
// the first frame, and WebKit's first locale format sets up the locale data for 10-20 ms.
const two = (n: number) => String(n).padStart(2, '0');

export function buildTimeLabel(builtAt: string): string {
  const date = new Date(builtAt);
  if (Number.isNaN(date.getTime())) return builtAt;
  const day = `${two(date.getDate())}/${two(date.getMonth() + 1)}/${date.getFullYear()}`;
  return `${day}, ${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}`;
}
