import { afterEach, describe, expect, it } from 'vitest';
import { onWindowEvent, raiseNativeBack, raiseNativeError, raiseUnauthorized, takeNativeBack } from './windowEvents';

const stops: Array<() => void> = [];
afterEach(() => {
  while (stops.length) stops.pop()!();
});

describe('window-event bus', () => {
  it('carries the status of "auth:unauthorized" and the text of "native:error"', () => {
    const seen: unknown[] = [];
    stops.push(onWindowEvent('auth:unauthorized', (e) => seen.push(e.detail)));
    stops.push(onWindowEvent('native:error', (e) => seen.push(e.detail)));
    raiseUnauthorized();
    raiseNativeError('Could not open the focus window');
    expect(seen).toEqual([{ status: 401 }, 'Could not open the focus window']);
  });

  it('stops delivering once unsubscribed', () => {
    let count = 0;
    const stop = onWindowEvent('native:error', () => (count += 1));
    raiseNativeError('a');
    stop();
    raiseNativeError('b');
    expect(count).toBe(1);
  });

  it.each([
    [0, false, []],
    [1, true, ['first']],
    [2, true, ['first']],
  ])('"native:back" with %i handlers: taken %s, acted %o', (handlers, taken, acted) => {
    const ran: string[] = [];
    const names = ['first', 'second'].slice(0, handlers);
    for (const name of names) {
      stops.push(onWindowEvent('native:back', (event) => takeNativeBack(event, () => ran.push(name))));
    }
    expect(raiseNativeBack()).toBe(taken);
    expect(ran).toEqual(acted);
  });
});
