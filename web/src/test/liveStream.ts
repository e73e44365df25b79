// Drives the window's one event stream in hook and component tests. With the API client mocked to
// answer `liveStream.token` (see below) and the browser's EventSource replaced by the fake, a test
// opens the stream and pushes service events by hand:
//
//   vi.mock('../core/apiClient', async (importOriginal) => ({
//     ...(await importOriginal<typeof import('../core/apiClient')>()),
//     getAuthToken: () => liveStream.token,
//   }));
//   beforeEach(() => liveStream.install());
//   afterEach(() => liveStream.uninstall());
//
//   liveStream.open();                                       // the stream becomes live: SYNC
//   liveStream.push({ event_type: 'CARD', event: 'MOVED' });  // a service event
import { getEventStream, type LiveEvent } from '../core/eventStream';
import { FakeEventSource } from './fakeEventSource';

export const liveStream = {
  token: 'test-token' as string | null,

  install(): void {
    liveStream.token = 'test-token';
    FakeEventSource.reset();
    vi.stubGlobal('EventSource', FakeEventSource);
  },

  uninstall(): void {
    getEventStream().disconnect();
    vi.unstubAllGlobals();
    FakeEventSource.reset();
  },

  /** The source the stream has open now; fails the test when there is none. */
  source(): FakeEventSource {
    const open = FakeEventSource.openSources();
    if (open.length !== 1) throw new Error(`expected one open event source, found ${open.length}`);
    return open[0];
  },

  open(): void {
    liveStream.source().open();
  },

  push(event: Partial<LiveEvent> & { event_type: string }): void {
    liveStream.source().message({ event: '', metadata: {}, ...event });
  },
};
