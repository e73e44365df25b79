import { FakeEventSource } from '../test/fakeEventSource';
import { createEventStream, retryDelay, wireEventStream, type EventStream, type LiveEvent, type StreamStatus } from './eventStream';

const SYNC: LiveEvent = { event_type: 'SYNC', event: 'REQUIRED', metadata: { reason: 'connected' } };
const CARD: LiveEvent = { id: 'e1', event_type: 'CARD', event: 'COMPLETED', metadata: { card_id: 'c1' }, created_at: '2026-03-10T12:00:00Z' };

let token: string | null;
let stream: EventStream;
let events: LiveEvent[];
let statuses: StreamStatus[];

function makeStream(createSource = (url: string) => new FakeEventSource(url)) {
  stream = createEventStream({
    getToken: () => token,
    streamUrl: () => `http://service.test/api/v1/events/stream?token=${encodeURIComponent(token ?? '')}`,
    createSource,
  });
  stream.subscribeStatus((s) => statuses.push(s));
  return stream;
}

/** Connects through a subscriber that records what it hears. */
function connectListening() {
  stream.subscribe((e) => events.push(e));
}

const latest = () => FakeEventSource.latest()!;

beforeEach(() => {
  vi.useFakeTimers();
  FakeEventSource.reset();
  token = 'tok-1';
  events = [];
  statuses = [];
  makeStream();
});

afterEach(() => {
  stream.disconnect();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

test.each([
  [0, 1000],
  [1, 2000],
  [2, 4000],
  [3, 8000],
  [4, 15000],
  [5, 15000],
  [12, 15000],
])('retryDelay after %i attempts is %i ms', (attempts, delay) => {
  expect(retryDelay(attempts)).toBe(delay);
});

describe('opening', () => {
  test('subscribing opens one source on the stream address with the token in the query', () => {
    token = 'a b&c';
    connectListening();
    expect(FakeEventSource.instances).toHaveLength(1);
    expect(latest().url).toBe('http://service.test/api/v1/events/stream?token=a%20b%26c');
    expect(stream.getStatus()).toBe('connecting');
  });

  test('without a token nothing opens and the status stays off', () => {
    token = null;
    connectListening();
    expect(FakeEventSource.instances).toHaveLength(0);
    expect(stream.getStatus()).toBe('off');
  });

  test('more subscribers and more connects keep one stream', () => {
    connectListening();
    stream.subscribe(() => {});
    stream.connect();
    latest().open();
    stream.connect();
    expect(FakeEventSource.instances).toHaveLength(1);
  });

  test('removing the last subscriber keeps the stream open', () => {
    const unsubscribe = stream.subscribe(() => {});
    latest().open();
    unsubscribe();
    expect(latest().closed).toBe(false);
    expect(stream.getStatus()).toBe('live');
  });
});

describe('SYNC on entering live', () => {
  test('the first open sets live and emits one SYNC; later messages emit none', () => {
    connectListening();
    latest().open();
    latest().message(CARD);
    latest().message({ ...CARD, id: 'e2' });
    expect(events).toEqual([SYNC, CARD, { ...CARD, id: 'e2' }]);
    expect(statuses).toEqual(['connecting', 'live']);
  });

  test('data before the open marks live itself, and the SYNC comes before the message', () => {
    connectListening();
    latest().message(CARD);
    latest().open();
    expect(events).toEqual([SYNC, CARD]);
  });

  test('a "stream-status" live also enters live with one SYNC', () => {
    connectListening();
    latest().named('stream-status', { state: 'live' });
    latest().named('stream-status', { state: 'live' });
    expect(events).toEqual([SYNC]);
    expect(stream.getStatus()).toBe('live');
  });

  test('every new entry into live emits one more SYNC', () => {
    connectListening();
    latest().open();
    latest().fail();
    vi.advanceTimersByTime(1000);
    latest().open();
    expect(events).toEqual([SYNC, SYNC]);
  });

  test('a message that is not JSON is dropped without touching the state', () => {
    connectListening();
    latest().message('{nope');
    expect(events).toEqual([]);
    expect(stream.getStatus()).toBe('connecting');
  });

  test.each([
    ['JSON without event_type', '{"event":"X"}'],
    ['JSON with a number for event_type', '{"event_type":7}'],
    ['a JSON number', '5'],
    ['JSON null', 'null'],
  ])('a message that is %s marks the stream live and restarts the watchdog, but reaches no subscriber', (_name, data) => {
    connectListening();
    vi.advanceTimersByTime(44_000);
    latest().message(data);
    expect(stream.getStatus()).toBe('live');
    expect(events).toEqual([SYNC]);
    vi.advanceTimersByTime(44_000);
    expect(latest().closed).toBe(false);
    expect(FakeEventSource.instances).toHaveLength(1);
  });
});

describe('reconnecting', () => {
  test('failed opens wait 1, 2, 4, 8, 15, then 15 seconds, keeping "reconnecting"', () => {
    connectListening();
    for (const delay of [1000, 2000, 4000, 8000, 15000, 15000]) {
      const count = FakeEventSource.instances.length;
      latest().fail();
      expect(latest().closed).toBe(true);
      vi.advanceTimersByTime(delay - 1);
      expect(FakeEventSource.instances).toHaveLength(count);
      vi.advanceTimersByTime(1);
      expect(FakeEventSource.instances).toHaveLength(count + 1);
    }
    expect(statuses).not.toContain('live');
    expect(statuses.filter((s) => s === 'connecting')).toHaveLength(1);
  });

  test('a successful open restarts the back-off at 1 second', () => {
    connectListening();
    latest().fail();
    vi.advanceTimersByTime(1000);
    latest().fail();
    vi.advanceTimersByTime(2000);
    latest().open();
    latest().fail();
    const count = FakeEventSource.instances.length;
    vi.advanceTimersByTime(1000);
    expect(FakeEventSource.instances).toHaveLength(count + 1);
  });

  test('after 15 seconds of reconnecting the status is "degraded", then "live" on success', () => {
    connectListening();
    latest().open();
    latest().fail();
    vi.advanceTimersByTime(1000);
    latest().fail();
    vi.advanceTimersByTime(2000);
    latest().fail();
    expect(stream.getStatus()).toBe('reconnecting');
    vi.advanceTimersByTime(12000);
    expect(stream.getStatus()).toBe('degraded');
    latest().fail();
    expect(stream.getStatus()).toBe('degraded');
    vi.advanceTimersByTime(8000);
    latest().open();
    expect(stream.getStatus()).toBe('live');
    expect(statuses).toEqual(['connecting', 'live', 'reconnecting', 'degraded', 'live']);
  });

  test('45 seconds of silence close the source and retry; any message restarts the 45 seconds', () => {
    connectListening();
    const first = latest();
    first.open();
    vi.advanceTimersByTime(44_000);
    first.message(CARD);
    vi.advanceTimersByTime(44_000);
    first.named('stream-status', { state: 'live' });
    vi.advanceTimersByTime(44_999);
    expect(first.closed).toBe(false);
    vi.advanceTimersByTime(1);
    expect(first.closed).toBe(true);
    expect(stream.getStatus()).toBe('reconnecting');
    vi.advanceTimersByTime(1000);
    expect(FakeEventSource.instances).toHaveLength(2);
  });

  test('a source that never opens counts as lost after 45 seconds', () => {
    connectListening();
    vi.advanceTimersByTime(45_000);
    expect(FakeEventSource.instances[0].closed).toBe(true);
    vi.advanceTimersByTime(1000);
    expect(FakeEventSource.instances).toHaveLength(2);
  });

  test('a server "degraded" turns reconnecting, then degraded, while the source stays open', () => {
    connectListening();
    latest().open();
    latest().named('stream-status', { state: 'degraded' });
    expect(stream.getStatus()).toBe('reconnecting');
    vi.advanceTimersByTime(15_000);
    expect(stream.getStatus()).toBe('degraded');
    expect(latest().closed).toBe(false);
    expect(FakeEventSource.instances).toHaveLength(1);
    latest().message(CARD);
    expect(stream.getStatus()).toBe('live');
    expect(events).toEqual([SYNC, SYNC, CARD]);
  });

  test('a "live" within 15 seconds of a server "degraded" keeps it from turning degraded', () => {
    connectListening();
    latest().open();
    latest().named('stream-status', { state: 'degraded' });
    vi.advanceTimersByTime(10_000);
    latest().named('stream-status', { state: 'live' });
    vi.advanceTimersByTime(10_000);
    expect(statuses).toEqual(['connecting', 'live', 'reconnecting', 'live']);
  });

  test('an event source that throws when opened is retried like a failed one', () => {
    let calls = 0;
    makeStream((url) => {
      calls += 1;
      if (calls === 1) throw new SyntaxError(`bad address ${url}`);
      return new FakeEventSource(url);
    });
    statuses = [];
    connectListening();
    expect(stream.getStatus()).toBe('reconnecting');
    vi.advanceTimersByTime(1000);
    latest().open();
    expect(stream.getStatus()).toBe('live');
    expect(events).toEqual([SYNC]);
  });
});

describe('late events of a closed source', () => {
  test.each([
    ['an open', (s: FakeEventSource) => s.open()],
    ['a message', (s: FakeEventSource) => s.message(CARD)],
    ['an error', (s: FakeEventSource) => s.fail()],
    ['a stream-status', (s: FakeEventSource) => s.named('stream-status', { state: 'degraded' })],
    ['an auth-expired', (s: FakeEventSource) => s.named('auth-expired')],
  ])('%s from a replaced source changes nothing', (_name, late) => {
    const raised = vi.fn();
    window.addEventListener('auth:unauthorized', raised);
    connectListening();
    const old = latest();
    old.fail();
    vi.advanceTimersByTime(1000);
    latest().open();
    const before = { events: [...events], statuses: [...statuses], sources: FakeEventSource.instances.length };
    late(old);
    vi.advanceTimersByTime(5000);
    expect({ events, statuses, sources: FakeEventSource.instances.length }).toEqual(before);
    expect(raised).not.toHaveBeenCalled();
    window.removeEventListener('auth:unauthorized', raised);
  });

  test('events after disconnect are ignored', () => {
    connectListening();
    const source = latest();
    source.open();
    stream.disconnect();
    source.message(CARD);
    source.fail();
    vi.advanceTimersByTime(60_000);
    expect(events).toEqual([SYNC]);
    expect(stream.getStatus()).toBe('off');
    expect(FakeEventSource.instances).toHaveLength(1);
  });
});

describe('tokens and sign-out', () => {
  test('sign-out switches off; a new sign-in opens with the new token', () => {
    connectListening();
    latest().open();
    token = null;
    stream.connect();
    expect(stream.getStatus()).toBe('off');
    expect(latest().closed).toBe(true);
    token = 'tok-2';
    stream.connect();
    expect(latest().url).toContain('token=tok-2');
    expect(stream.getStatus()).toBe('connecting');
  });

  test('signing out during retries restarts the attempts for the next sign-in', () => {
    connectListening();
    for (const delay of [1000, 2000, 4000, 8000]) {
      latest().fail();
      vi.advanceTimersByTime(delay);
    }
    token = null;
    stream.connect();
    token = 'tok-2';
    stream.connect();
    expect(stream.getStatus()).toBe('connecting');
    latest().fail();
    vi.advanceTimersByTime(1000);
    expect(FakeEventSource.instances).toHaveLength(7);
    expect(latest().url).toContain('token=tok-2');
  });

  test('a new token cancels a pending retry and restarts the attempts', () => {
    connectListening();
    for (const delay of [1000, 2000, 4000]) {
      latest().fail();
      vi.advanceTimersByTime(delay);
    }
    latest().fail(); // the next retry would wait 8 seconds
    token = 'tok-2';
    stream.connect();
    expect(FakeEventSource.instances).toHaveLength(5);
    expect(latest().url).toContain('token=tok-2');
    expect(stream.getStatus()).toBe('connecting');
    vi.advanceTimersByTime(8000);
    expect(FakeEventSource.instances).toHaveLength(5); // the old retry was cancelled
    latest().fail();
    vi.advanceTimersByTime(1000);
    expect(FakeEventSource.instances).toHaveLength(6);
  });

  test('connect while a retry is pending for the same token waits for it', () => {
    connectListening();
    latest().fail();
    stream.connect();
    expect(FakeEventSource.instances).toHaveLength(1);
    vi.advanceTimersByTime(1000);
    expect(FakeEventSource.instances).toHaveLength(2);
  });

  test('"auth-expired" switches off and signs out', () => {
    const raised = vi.fn();
    window.addEventListener('auth:unauthorized', raised);
    connectListening();
    latest().open();
    latest().named('auth-expired', 'whatever');
    expect(stream.getStatus()).toBe('off');
    expect(latest().closed).toBe(true);
    expect(raised).toHaveBeenCalledTimes(1);
    expect((raised.mock.calls[0][0] as CustomEvent).detail).toEqual({ status: 401 });
    vi.advanceTimersByTime(60_000);
    expect(FakeEventSource.instances).toHaveLength(1);
    window.removeEventListener('auth:unauthorized', raised);
  });

  test('an "auth-expired" of a source opened with an earlier token is ignored', () => {
    const raised = vi.fn();
    window.addEventListener('auth:unauthorized', raised);
    connectListening();
    const source = latest();
    token = 'tok-2'; // the session changed, the source has not been replaced yet
    source.named('auth-expired');
    expect(raised).not.toHaveBeenCalled();
    expect(stream.getStatus()).toBe('connecting');
    window.removeEventListener('auth:unauthorized', raised);
  });

  test('reconnect reopens at once with the counter at 0 and shows "connecting"', () => {
    connectListening();
    latest().open();
    latest().fail();
    vi.advanceTimersByTime(1000);
    latest().fail(); // a 2-second retry is pending
    stream.reconnect();
    expect(FakeEventSource.instances).toHaveLength(3);
    expect(stream.getStatus()).toBe('connecting');
    vi.advanceTimersByTime(2000);
    expect(FakeEventSource.instances).toHaveLength(3);
    latest().open();
    expect(stream.getStatus()).toBe('live');
  });

  test('reconnect without a token switches off', () => {
    connectListening();
    token = null;
    stream.reconnect();
    expect(stream.getStatus()).toBe('off');
  });

  test('disconnect stops a pending retry and the degraded timer', () => {
    connectListening();
    latest().fail();
    stream.disconnect();
    vi.advanceTimersByTime(60_000);
    expect(FakeEventSource.instances).toHaveLength(1);
    expect(statuses).toEqual(['connecting', 'reconnecting', 'off']);
  });
});

describe('subscribers', () => {
  test('a subscriber that throws does not stop the others or break the stream', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const heard: string[] = [];
    stream.subscribe(() => heard.push('first'));
    stream.subscribe(() => {
      throw new Error('broken view');
    });
    stream.subscribe((e) => heard.push(`third:${e.event_type}`));
    latest().open();
    latest().message(CARD);
    expect(heard).toEqual(['first', 'third:SYNC', 'first', 'third:CARD']);
    expect(stream.getStatus()).toBe('live');
    vi.advanceTimersByTime(44_000);
    latest().message(CARD);
    vi.advanceTimersByTime(44_000);
    expect(FakeEventSource.instances).toHaveLength(1); // the watchdog was re-armed
  });

  test('a status subscriber that throws does not stop the others', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    stream.subscribeStatus(() => {
      throw new Error('broken badge');
    });
    const seen: StreamStatus[] = [];
    stream.subscribeStatus((s) => seen.push(s));
    connectListening();
    latest().open();
    expect(seen).toEqual(['connecting', 'live']);
    expect(stream.getStatus()).toBe('live');
  });

  test('a status subscriber that disconnects on "live" leaves the stream off, with no SYNC and no retry', () => {
    stream.subscribeStatus((s) => {
      if (s === 'live') stream.disconnect();
    });
    connectListening();
    latest().open();
    vi.advanceTimersByTime(60_000);
    expect(stream.getStatus()).toBe('off');
    expect(events).toEqual([]);
    expect(FakeEventSource.instances).toHaveLength(1);
  });

  test('an unsubscribed callback hears nothing more; subscribers are called in order', () => {
    const heard: string[] = [];
    const stopA = stream.subscribe(() => heard.push('a'));
    stream.subscribe(() => heard.push('b'));
    latest().open();
    stopA();
    latest().message(CARD);
    expect(heard).toEqual(['a', 'b', 'b']);
  });
});

describe('wireEventStream', () => {
  let unwire: () => void;
  let visibility: DocumentVisibilityState;

  beforeEach(() => {
    visibility = 'visible';
    vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => visibility);
    unwire = wireEventStream(stream);
    connectListening();
    latest().open();
  });

  afterEach(() => unwire());

  test.each(['auth:unauthorized', 'native:pause'])('"%s" disconnects', (name) => {
    window.dispatchEvent(new Event(name));
    expect(stream.getStatus()).toBe('off');
    expect(latest().closed).toBe(true);
  });

  test.each(['native:resume', 'online'])('"%s" reconnects at once', (name) => {
    latest().fail();
    window.dispatchEvent(new Event(name));
    expect(FakeEventSource.instances).toHaveLength(2);
    expect(stream.getStatus()).toBe('connecting');
  });

  test('window focus alone neither opens nor reopens the stream', () => {
    stream.disconnect();
    window.dispatchEvent(new Event('focus'));
    expect(FakeEventSource.instances).toHaveLength(1);
    expect(stream.getStatus()).toBe('off');
  });

  test('the page becoming visible opens a stream that a pause closed; becoming hidden does not', () => {
    window.dispatchEvent(new Event('native:pause'));
    visibility = 'hidden';
    document.dispatchEvent(new Event('visibilitychange'));
    expect(FakeEventSource.instances).toHaveLength(1);
    visibility = 'visible';
    document.dispatchEvent(new Event('visibilitychange'));
    expect(FakeEventSource.instances).toHaveLength(2);
  });

  test('after unwiring window events change nothing', () => {
    unwire();
    window.dispatchEvent(new Event('native:pause'));
    expect(stream.getStatus()).toBe('live');
  });
});
