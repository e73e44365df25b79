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
