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

// The build time as local date and time in "pt-BR", or the text as it stands when it is no date.
// Kept from the last call: the footer renders it again and again, and the bootstrap formats it once
// ahead of the first render (see bootstrap.tsx).
let lastBuildTime: { builtAt: string; label: string } | null = null;

export function buildTimeLabel(builtAt: string): string {
  if (lastBuildTime?.builtAt === builtAt) return lastBuildTime.label;
  const date = new Date(builtAt);
  const label = Number.isNaN(date.getTime()) ? builtAt : date.toLocaleString('pt-BR');
  lastBuildTime = { builtAt, label };
  return label;
}
