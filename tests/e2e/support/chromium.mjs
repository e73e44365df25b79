// Debian's Chromium through playwright-core, with the one flag list every browser test uses. A test
// that needs more (fake media devices, autoplay) passes its own flags, which come after these.
import { createRequire } from 'node:module';

const require = createRequire(new URL('../../../web/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';
const CHROMIUM_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

/**
 * Starts a headless Chromium. Playwright gives every browser a fresh profile of its own (it refuses
 * --user-data-dir in the flags), so no state carries over from an earlier run.
 */
export function launchChromium(extraFlags = []) {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: [...CHROMIUM_FLAGS, ...extraFlags] });
}
