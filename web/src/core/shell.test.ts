import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { INVOKE_EVENT, REPLY_EVENT, invoke } from './shell';

type Request = { id: string; cmd: string; args: Record<string, unknown> };

// A stand-in for the host's relay: takes each request (acknowledging it or not) and answers when
// the test says so.
function installRelay(acknowledge: boolean) {
  const requests: Request[] = [];
  const onInvoke = (event: Event) => {
    requests.push(JSON.parse((event as CustomEvent<string>).detail) as Request);
    if (acknowledge) event.preventDefault();
  };
  window.addEventListener(INVOKE_EVENT, onInvoke);
  const reply = (id: string, body: Record<string, unknown>) =>
    window.dispatchEvent(new CustomEvent(REPLY_EVENT, { detail: JSON.stringify({ id, ...body }) }));
  return { requests, reply, remove: () => window.removeEventListener(INVOKE_EVENT, onInvoke) };
}

function outcome(promise: Promise<unknown>) {
  const seen: { value?: unknown; error?: unknown; settled: boolean } = { settled: false };
  promise.then(
    (value) => Object.assign(seen, { value, settled: true }),
    (error) => Object.assign(seen, { error, settled: true }),
  );
  return seen;
}

describe('invoke', () => {
  let relay: ReturnType<typeof installRelay> | null = null;
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    relay?.remove();
    relay = null;
    vi.useRealTimers();
  });

  it('fails with the bare text when no relay takes the request', async () => {
    const seen = outcome(invoke('read_session'));
    await vi.advanceTimersByTimeAsync(10_000);
    expect(seen).toEqual({ settled: true, error: 'Native host unavailable' });
  });

  it('waits for an acknowledged call however long the host works', async () => {
    relay = installRelay(true);
    const seen = outcome(invoke('updater.download_and_install', { rid: 3 }));
    await vi.advanceTimersByTimeAsync(20_000);
    expect(seen.settled).toBe(false);
    relay.reply(relay.requests[0].id, { ok: false, error: 'Update refused: bad signature' });
    await vi.advanceTimersByTimeAsync(0);
    expect(seen).toEqual({ settled: true, error: 'Update refused: bad signature' });
  });

  it('restores from a slow acknowledged read', async () => {
    relay = installRelay(true);
    const seen = outcome(invoke<string | null>('read_session'));
    await vi.advanceTimersByTimeAsync(30_000);
    relay.reply(relay.requests[0].id, { ok: true, value: '{"token":"t"}' });
    await vi.advanceTimersByTimeAsync(0);
    expect(seen).toEqual({ settled: true, value: '{"token":"t"}' });
  });

  it('takes an answer from a relay that does not acknowledge, within the wait', async () => {
    relay = installRelay(false);
    const seen = outcome(invoke('schedule_focus', { deadline: null }));
    await vi.advanceTimersByTimeAsync(5_000);
    relay.reply(relay.requests[0].id, { ok: true, value: null });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(seen).toEqual({ settled: true, value: null });
  });
});
