// A scripted stand-in for the host's bridge relay, for the page running in Chromium. The relay
// part runs in the page (top frame only, like the real one) and speaks the same wire contract:
// "quillmark:invoke" with the JSON text {id, cmd, args}, answered by "quillmark:reply" with
// {id, ok, value} or {id, ok: false, error}; host events go in as "quillmark:event". The host part
// lives in the test process, so its in-memory vault outlives a reload as the credential store does,
// and every call the page makes lands in one log.

const CALL_BINDING = '__quillmarkTestHost';
const VIOLATION_BINDING = '__quillmarkTestViolation';

function relayScript() {
  // Content security policy violations of any frame go to the test.
  document.addEventListener('securitypolicyviolation', (e) => {
    window.__quillmarkTestViolation?.(`${e.effectiveDirective || e.violatedDirective} blocked ${e.blockedURI || '(inline)'} at ${e.sourceFile || ''}:${e.lineNumber || 0}`);
  });
  if (window.top !== window) return;
  window.addEventListener('quillmark:invoke', (event) => {
    const detail = event.detail;
    if (typeof detail !== 'string') return;
    let id;
    try {
      id = JSON.parse(detail).id;
    } catch {
      return;
    }
    if (typeof id !== 'string' && typeof id !== 'number') return;
    window.__quillmarkTestHost(detail).then((reply) => {
      window.dispatchEvent(new CustomEvent('quillmark:reply', { detail: reply }));
    });
  });
}

// What the real host answers from the window "main" when nothing is scripted.
function defaultAnswer(host, cmd, args) {
  switch (cmd) {
    case 'read_session':
      return { ok: true, value: host.vault };
    case 'write_session':
      if (typeof args?.value !== 'string') return { ok: false, error: 'Could not save session' };
      host.vault = args.value;
      return { ok: true, value: null };
    case 'delete_session':
      host.vault = null;
      return { ok: true, value: null };
    case 'schedule_focus':
    case 'set_focus_widget':
    case 'restart_app':
    case 'opener.open_url':
    case 'notification.notify':
    case 'resources.close':
    case 'window.start_dragging':
      return { ok: true, value: null };
    case 'updater.check':
      // No update offered.
      return { ok: true, value: null };
    case 'focus_widget_action':
      return { ok: false, error: 'Denied' };
    case 'notification.is_permission_granted':
      return { ok: true, value: true };
    case 'notification.request_permission':
      return { ok: true, value: 'granted' };
    default:
      return { ok: false, error: `Command ${cmd} not allowed by ACL` };
  }
}

export class HostStandIn {
  constructor() {
    /** The stored session text, as the credential store would hold it; null when nothing is stored. */
    this.vault = null;
    /** Every call the page made: {cmd, args, at}. */
    this.calls = [];
    /** Content security policy violations reported by the page. */
    this.violations = [];
    this.scripted = new Map();
  }

  async install(context) {
    await context.exposeBinding(CALL_BINDING, (_source, detail) => this.handle(detail));
    await context.exposeBinding(VIOLATION_BINDING, (_source, text) => {
      this.violations.push(String(text));
    });
    await context.addInitScript(relayScript);
  }

  /**
   * Scripts the answer to one command: a function (args, host) → {ok, value} | {ok: false, error},
   * or a fixed answer of that form. A function may return a promise (a slow host).
   */
  answer(cmd, reply) {
    this.scripted.set(cmd, typeof reply === 'function' ? reply : () => reply);
  }

  async handle(detail) {
    let request;
    try {
      request = JSON.parse(detail);
    } catch {
      return JSON.stringify({ id: null, ok: false, error: 'Invalid message' });
    }
    const { id, cmd, args = {} } = request;
    this.calls.push({ cmd, args, at: Date.now() });
    let reply;
    try {
      const scripted = this.scripted.get(cmd);
      reply = scripted ? await scripted(args, this) : defaultAnswer(this, cmd, args);
    } catch (error) {
      reply = { ok: false, error: String(error?.message ?? error) };
    }
    const out = { id, ok: reply?.ok === true };
    if (out.ok) out.value = reply.value === undefined ? null : reply.value;
    else out.error = String(reply?.error ?? 'Unknown error');
    return JSON.stringify(out);
  }

  callsOf(cmd) {
    return this.calls.filter((c) => c.cmd === cmd);
  }

  /** A host event into the page, as the host delivers "focus-widget:action" or focus changes. */
  emit(page, event, payload) {
    return page.evaluate((detail) => window.dispatchEvent(new CustomEvent('quillmark:event', { detail })), JSON.stringify({ event, payload }));
  }
}
