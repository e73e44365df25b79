import { getAuthToken } from './apiClient';
import { api } from './api';
import { AUTH_UNAUTHORIZED, NATIVE_PAUSE, NATIVE_RESUME, raiseUnauthorized } from './windowEvents';

/** One change the service announces on the stream (the JSON of every unnamed event). */
export interface LiveEvent {
  id?: string;
  event_type: string;
  event: string;
  metadata: Record<string, unknown>;
  created_at?: string;
}

export type StreamStatus = 'off' | 'connecting' | 'live' | 'reconnecting' | 'degraded';

export type LiveEventListener = (event: LiveEvent) => void;
export type StreamStatusListener = (status: StreamStatus) => void;

/** What the stream needs of a browser event source. */
export interface StreamSource {
  addEventListener(type: string, listener: (event: Event) => void): void;
  close(): void;
}

export interface EventStreamDeps {
  getToken: () => string | null;
  streamUrl: () => string;
  createSource: (url: string) => StreamSource;
}

export interface EventStream {
  /** Opens the stream for the current token when it is not open already; without a token, off. */
  connect(): void;
  /** Closes and opens again at once, with the back-off restarted. */
  reconnect(): void;
  /** Closes, stops retrying and turns the status off. */
  disconnect(): void;
  /** Adds an event subscriber and connects. Removing the last subscriber keeps the stream open. */
  subscribe(listener: LiveEventListener): () => void;
  subscribeStatus(listener: StreamStatusListener): () => void;
  getStatus(): StreamStatus;
}

export const WATCHDOG_MS = 45_000;
export const DEGRADED_AFTER_MS = 15_000;
const MAX_RETRY_DELAY_MS = 15_000;

/** The delay before the retry that follows `attempts` earlier ones: 1, 2, 4, 8, then 15 s. */
export function retryDelay(attempts: number): number {
  return Math.min(MAX_RETRY_DELAY_MS, 1000 * 2 ** Math.min(attempts, 4));
}

/** Emitted each time the stream becomes live, so that views refetch what they may have missed. */
export function syncEvent(): LiveEvent {
  return { event_type: 'SYNC', event: 'REQUIRED', metadata: { reason: 'connected' } };
}

type Timer = ReturnType<typeof setTimeout>;

// A subscriber that throws must not keep the others from hearing the event, nor leave the stream
// half-way through a state change; its error is reported and delivery goes on.
function callEach<T>(listeners: Iterable<(value: T) => void>, value: T): void {
  for (const listener of [...listeners]) {
    try {
      listener(value);
    } catch (error) {
      console.error('Falha em um ouvinte do canal de eventos:', error);
    }
  }
}

const UNPARSED = Symbol('unparsed');

function parseJson(text: unknown): unknown {
  if (typeof text !== 'string') return UNPARSED;
  try {
    return JSON.parse(text);
  } catch {
    return UNPARSED;
  }
}

function isLiveEvent(value: unknown): value is LiveEvent {
  return typeof value === 'object' && value !== null && typeof (value as LiveEvent).event_type === 'string';
}

export function createEventStream({ getToken, streamUrl, createSource }: EventStreamDeps): EventStream {
  let source: StreamSource | null = null;
  let sourceToken: string | null = null;
  let wanted = false;
  let attempts = 0;
  let retryTimer: Timer | null = null;
  let retryToken: string | null = null;
  let degradedTimer: Timer | null = null;
  let watchdog: Timer | null = null;
  let status: StreamStatus = 'off';
  const listeners = new Set<LiveEventListener>();
  const statusListeners = new Set<StreamStatusListener>();

  function setStatus(next: StreamStatus) {
    if (next === status) return;
    status = next;
    callEach(statusListeners, next);
  }

  function stopWatchdog() {
    if (watchdog !== null) clearTimeout(watchdog);
    watchdog = null;
  }

  function stopTimers() {
    if (retryTimer !== null) clearTimeout(retryTimer);
    if (degradedTimer !== null) clearTimeout(degradedTimer);
    retryTimer = null;
    retryToken = null;
    degradedTimer = null;
  }

  function close() {
    stopWatchdog();
    const current = source;
    source = null;
    sourceToken = null;
    current?.close();
  }

  function armWatchdog(forSource: StreamSource) {
    stopWatchdog();
    watchdog = setTimeout(() => {
      watchdog = null;
      if (source === forSource) retry();
    }, WATCHDOG_MS);
  }

  function markReconnecting() {
    if (status !== 'degraded') setStatus('reconnecting');
    if (degradedTimer !== null) return;
    degradedTimer = setTimeout(() => {
      degradedTimer = null;
      if (wanted) setStatus('degraded');
    }, DEGRADED_AFTER_MS);
  }

  function retry() {
    if (!wanted) return;
    const token = getToken();
    close();
    markReconnecting();
    if (retryTimer !== null) return;
    retryToken = token;
    retryTimer = setTimeout(() => {
      retryTimer = null;
      retryToken = null;
      connect();
    }, retryDelay(attempts));
    attempts += 1;
  }

  function markLive(forSource: StreamSource) {
    if (source !== forSource || !wanted) return;
    stopTimers();
    attempts = 0;
    const wasLive = status === 'live';
    setStatus('live');
    // A status subscriber may have closed or replaced the stream meanwhile.
    if (source !== forSource) return;
    armWatchdog(forSource);
    if (!wasLive) callEach(listeners, syncEvent());
  }

  function connect() {
    const token = getToken();
    if (!token) {
      // Signed out: the next sign-in starts afresh, showing "connecting" and retrying after 1 s.
      wanted = false;
      attempts = 0;
      stopTimers();
      close();
      setStatus('off');
      return;
    }
    wanted = true;
    if (source !== null && sourceToken === token) return;
    if (retryTimer !== null) {
      if (retryToken === token) return;
      stopTimers();
      attempts = 0;
    }
    close();
    sourceToken = token;
    if (attempts === 0) setStatus('connecting');

    let opened: StreamSource;
    try {
      opened = createSource(streamUrl());
    } catch {
      // The browser's message may quote the address, and with it the token: drop it unread.
      sourceToken = null;
      retry();
      return;
    }
    source = opened;
    const openedWith = token;
    armWatchdog(opened);

    opened.addEventListener('open', () => {
      if (source === opened) markLive(opened);
    });
    opened.addEventListener('error', () => {
      if (source === opened) retry();
    });
    opened.addEventListener('auth-expired', () => {
      if (source !== opened || getToken() !== openedWith) return;
      wanted = false;
      stopTimers();
      close();
      setStatus('off');
      raiseUnauthorized();
    });
    opened.addEventListener('message', (event) => {
      if (source !== opened || !wanted) return;
      const data = parseJson((event as MessageEvent).data);
      if (data === UNPARSED) return;
      // Any data that parses proves the connection alive; only events are handed on.
      markLive(opened);
      if (isLiveEvent(data)) callEach(listeners, data);
    });
    opened.addEventListener('stream-status', (event) => {
      if (source !== opened || !wanted) return;
      const data = parseJson((event as MessageEvent).data) as { state?: unknown } | null | typeof UNPARSED;
      if (typeof data !== 'object' || data === null) return;
      armWatchdog(opened);
      if (data.state === 'live') markLive(opened);
      else if (data.state === 'degraded') markReconnecting();
    });
  }

  function disconnect() {
    wanted = false;
    attempts = 0;
    stopTimers();
    close();
    setStatus('off');
  }

  function reconnect() {
    if (!getToken()) {
      disconnect();
      return;
    }
    stopTimers();
    close();
    attempts = 0;
    connect();
  }

  return {
    connect,
    reconnect,
    disconnect,
    subscribe(listener) {
      // Wrapped so that the same callback subscribed twice counts twice and unsubscribes once.
      const entry: LiveEventListener = (event) => listener(event);
      listeners.add(entry);
      connect();
      return () => {
        listeners.delete(entry);
      };
    },
    subscribeStatus(listener) {
      const entry: StreamStatusListener = (next) => listener(next);
      statusListeners.add(entry);
      return () => {
        statusListeners.delete(entry);
      };
    },
    getStatus: () => status,
  };
}

/**
 * Ties a stream to the window's events: a rejected session or a pause closes it, resuming or coming
 * back online reopens it at once, and the page becoming visible opens it while somebody is signed
 * in. Window focus alone does nothing here; the host raises "native:resume" when the window gains
 * focus, and that reconnects.
 * Returns the function that removes the listeners.
 */
export function wireEventStream(stream: EventStream, win: Window = window): () => void {
  const doc = win.document;
  const onVisible = () => {
    if (doc.visibilityState === 'visible') stream.connect();
  };
  const pairs: [EventTarget, string, () => void][] = [
    [win, AUTH_UNAUTHORIZED, () => stream.disconnect()],
    [win, NATIVE_PAUSE, () => stream.disconnect()],
    [win, NATIVE_RESUME, () => stream.reconnect()],
    [win, 'online', () => stream.reconnect()],
    [doc, 'visibilitychange', onVisible],
  ];
  for (const [target, type, handler] of pairs) target.addEventListener(type, handler);
  return () => {
    for (const [target, type, handler] of pairs) target.removeEventListener(type, handler);
  };
}

let windowStream: EventStream | null = null;

/**
 * The window's one stream, made and wired on first use. The app shell connects it on mount and on
 * every change of the sign-in state (with no token that switches it off); views reach it through
 * `useLiveEvents`, `useStreamStatus` and `useAutoRefresh`.
 */
export function getEventStream(): EventStream {
  if (windowStream === null) {
    windowStream = createEventStream({
      getToken: getAuthToken,
      streamUrl: () => api.eventsStreamUrl(),
      createSource: (url) => new EventSource(url),
    });
    wireEventStream(windowStream);
  }
  return windowStream;
}
