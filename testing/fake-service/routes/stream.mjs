// The live event stream: GET /events/stream?token=… answers server-sent events to the signed-in
// user. Events pushed through POST /__control/event {user_id, event} go to every open stream of
// that user as unnamed events with the event's JSON. The stream opens with a "stream-status"
// {state: "live"} and repeats it as the heartbeat, which is what keeps the page's watchdog from
// counting a quiet stream as lost. An unknown token gets the named event "auth-expired" and the
// stream ends, as the service does when a session expires.
//
// In-process tests reach the open streams through `app.streams` (count, named, closeAll).

const DEFAULT_HEARTBEAT_MS = 15_000;

let eventCounter = 0;

function frame({ event, data, comment }) {
  let text = '';
  if (comment !== undefined) text += `: ${comment}\n`;
  if (event !== undefined) text += `event: ${event}\n`;
  if (data !== undefined) {
    for (const line of String(data).split('\n')) text += `data: ${line}\n`;
  }
  return `${text}\n`;
}

// Fills what the page may read but a test need not write: an id, the time and empty metadata.
export function completeEvent(event) {
  eventCounter += 1;
  return {
    id: event.id ?? `evt-${eventCounter}`,
    event_type: event.event_type,
    event: event.event ?? '',
    metadata: event.metadata ?? {},
    created_at: event.created_at ?? new Date().toISOString(),
  };
}

export default function register(router, app) {
  /** @type {Set<{userId: string, token: string, write: (text: string) => void, end: () => void}>} */
  const open = new Set();

  app.streams = {
    heartbeatMs: DEFAULT_HEARTBEAT_MS,
    count(userId) {
      let n = 0;
      for (const s of open) if (userId === undefined || s.userId === userId) n += 1;
      return n;
    },
    /** Sends a named event ("stream-status", "auth-expired", …) to the user's open streams. */
    named(userId, event, data = {}) {
      let n = 0;
      for (const s of open) {
        if (s.userId !== userId) continue;
        s.write(frame({ event, data: typeof data === 'string' ? data : JSON.stringify(data) }));
        n += 1;
      }
      return n;
    },
    /** Ends every open stream, as a restarting service would. */
    closeAll() {
      for (const s of [...open]) s.end();
    },
  };

  app.onEvent((userId, event) => {
    if (typeof event?.event_type !== 'string') return 0;
    const text = frame({ data: JSON.stringify(completeEvent(event)) });
    let n = 0;
    for (const s of open) {
      if (s.userId !== userId) continue;
      s.write(text);
      n += 1;
    }
    return n;
  });

  // A reset forgets every token; streams opened with one are told their session ended.
  app.onReset(() => {
    for (const s of [...open]) {
      if (app.userFromToken(s.token)) continue;
      s.write(frame({ event: 'auth-expired', data: '{}' }));
      s.end();
    }
  });

  router.get(
    '/events/stream',
    (ctx) => {
      const { req, res, user, token } = ctx;
      res.writeHead(200, {
        'Content-Type': 'text/event-stream; charset=utf-8',
        'Cache-Control': 'no-cache, no-transform',
        Connection: 'keep-alive',
        'X-Accel-Buffering': 'no',
      });
      res.flushHeaders?.();
      if (!user) {
        res.end(frame({ event: 'auth-expired', data: '{}' }));
        return;
      }

      const stream = {
        userId: user.user_id,
        token,
        write: (text) => {
          if (!res.writableEnded) res.write(text);
        },
        end: () => {
          cleanup();
          if (!res.writableEnded) res.end();
        },
      };
      const heartbeat = setInterval(() => {
        stream.write(frame({ comment: 'heartbeat', event: 'stream-status', data: '{"state":"live"}' }));
      }, app.streams.heartbeatMs);
      heartbeat.unref?.();
      function cleanup() {
        clearInterval(heartbeat);
        open.delete(stream);
      }
      req.on('close', cleanup);
      res.on('close', cleanup);

      open.add(stream);
      stream.write(frame({ comment: 'connected', event: 'stream-status', data: '{"state":"live"}' }));
    },
    { public: true, tokenInQuery: true },
  );
}
