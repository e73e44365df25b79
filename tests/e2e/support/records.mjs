// The web tests' record builders, for the end-to-end tiers: the same believable records, read from
// the files the web tests build them from, with the fields a scenario cares about given in `over`.
import { readFileSync } from 'node:fs';

const PROFILE = readFileSync(new URL('../../../web/src/test/gameProfile.json', import.meta.url), 'utf8');

export function makeProfile(over = {}) {
  return { ...JSON.parse(PROFILE), ...over };
}
