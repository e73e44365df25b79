// The only module that knows the host. Requests go out as a DOM event that the host's relay
// (injected into the top frame, in an isolated script world) forwards to the native side; replies
// and host events come back as DOM events. Details cross worlds as JSON strings only.

export const INVOKE_EVENT = 'quillmark:invoke';
export const REPLY_EVENT = 'quillmark:reply';
export const HOST_EVENT = 'quillmark:event';

// Where no relay took the request (a plain browser), a call rejects after this wait. A relay
// acknowledges a request by cancelling its event; an acknowledged call waits for its answer with
// no time limit of the page's own (a download and install, a slow credential store).
const NO_RELAY_TIMEOUT_MS = 10_000;

type Pending = {
  resolve: (value: unknown) => void;
  reject: (reason: unknown) => void;
  timer?: ReturnType<typeof setTimeout>;
};

const pending = new Map<string, Pending>();
let nextId = 0;
let listening = false;

function newId(): string {
  nextId += 1;
  return `${Date.now().toString(36)}-${nextId}`;
}

function onReply(event: Event) {
  const detail = (event as CustomEvent<unknown>).detail;
  if (typeof detail !== 'string') return;
  let reply: { id?: unknown; ok?: unknown; value?: unknown; error?: unknown };
  try {
    reply = JSON.parse(detail);
  } catch {
    return;
  }
  if (typeof reply.id !== 'string') return;
  const call = pending.get(reply.id);
  if (!call) return;
  pending.delete(reply.id);
  clearTimeout(call.timer);
  if (reply.ok === true) call.resolve(reply.value ?? null);
  else call.reject(typeof reply.error === 'string' ? reply.error : String(reply.error ?? 'Unknown error'));
}

function ensureListening() {
  if (listening) return;
  listening = true;
  window.addEventListener(REPLY_EVENT, onReply);
}

// Calls a host command or shell facility. Resolves with its value; rejects with the bare failure
// text (a string, not an Error), which the page shows as it stands.
export function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  ensureListening();
  const id = newId();
  return new Promise<T>((resolve, reject) => {
    const call: Pending = { resolve: resolve as (value: unknown) => void, reject };
    pending.set(id, call);
    const request = new CustomEvent(INVOKE_EVENT, { detail: JSON.stringify({ id, cmd, args }), cancelable: true });
    const acknowledged = !window.dispatchEvent(request);
    // A reply may already have come during the dispatch (a stand-in relay that answers at once).
    if (acknowledged || !pending.has(id)) return;
    call.timer = setTimeout(() => {
      if (pending.delete(id)) reject('Native host unavailable');
    }, NO_RELAY_TIMEOUT_MS);
  });
}

export type HostEventHandler = (payload: unknown) => void;

// Listens to one host event ("focus-widget:action", window focus changes). Returns the unlisten.
export function listen(event: string, handler: HostEventHandler): () => void {
  const onEvent = (e: Event) => {
    const detail = (e as CustomEvent<unknown>).detail;
    if (typeof detail !== 'string') return;
    try {
      const parsed = JSON.parse(detail) as { event?: unknown; payload?: unknown };
      if (parsed.event === event) handler(parsed.payload);
    } catch {
      // A malformed event is not ours to act on.
    }
  };
  window.addEventListener(HOST_EVENT, onEvent);
  return () => window.removeEventListener(HOST_EVENT, onEvent);
}
