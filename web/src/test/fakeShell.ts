// A stand-in for the host transport (core/shell.ts). It records every invoke in order and answers
// from a script; host events are delivered with `emit`. Use it with vi.mock:
//
//   vi.mock('../core/shell', () => import('../test/fakeShell').then((m) => m.shellModule));
//   import { fakeShell } from '../test/fakeShell';
//   beforeEach(() => fakeShell.reset());
//
//   fakeShell.answer('read_session', '{"token":"t"}');      // every call answers this value
//   fakeShell.fail('delete_session', 'Could not delete session'); // every call rejects (bare text)
//   fakeShell.answerOnce('schedule_focus', null);            // next call only, then the standing answer
//   const call = fakeShell.hold('schedule_focus');           // next call waits until settled
//   call.resolve(null) / call.reject('Denied');
//   fakeShell.emit('focus-widget:action', 'open');
//
// A command without a scripted answer resolves with null (what most host commands answer).
// Like the real transport, failures reject with the bare text, never an Error.

export type InvokeArgs = Record<string, unknown>;

export interface InvokeCall {
  cmd: string;
  args: InvokeArgs;
}

type Responder = (args: InvokeArgs) => unknown;

export interface HeldCall {
  /** Resolves once the held command has been invoked; gives its arguments. */
  readonly called: Promise<InvokeArgs>;
  resolve(value?: unknown): void;
  reject(failure: unknown): void;
}

type Step =
  | { kind: 'value'; respond: Responder }
  | { kind: 'fail'; failure: unknown }
  | { kind: 'hold'; onCall: (args: InvokeArgs) => Promise<unknown> };

function valueStep(answer: unknown): Step {
  return { kind: 'value', respond: typeof answer === 'function' ? (answer as Responder) : () => answer };
}

class FakeShell {
  readonly calls: InvokeCall[] = [];
  private standing = new Map<string, Step>();
  private once = new Map<string, Step[]>();
  private listeners = new Map<string, Set<(payload: unknown) => void>>();

  /** Forgets every call, script and listener. */
  reset(): void {
    this.calls.length = 0;
    this.standing.clear();
    this.once.clear();
    this.listeners.clear();
  }

  /** Every later call of `cmd` answers `answer` (or what a function given the args returns). */
  answer(cmd: string, answer: unknown): this {
    this.standing.set(cmd, valueStep(answer));
    return this;
  }

  /** Every later call of `cmd` rejects with `failure` (a bare string, as the host answers). */
  fail(cmd: string, failure: unknown): this {
    this.standing.set(cmd, { kind: 'fail', failure });
    return this;
  }

  /** The next call of `cmd` answers `answer`; queued before the standing answer. */
  answerOnce(cmd: string, answer: unknown): this {
    this.queue(cmd, valueStep(answer));
    return this;
  }

  /** The next call of `cmd` rejects with `failure`. */
  failOnce(cmd: string, failure: unknown): this {
    this.queue(cmd, { kind: 'fail', failure });
    return this;
  }

  /** The next call of `cmd` stays pending until the test settles it. */
  hold(cmd: string): HeldCall {
    let settle!: { resolve: (v: unknown) => void; reject: (e: unknown) => void };
    let markCalled!: (args: InvokeArgs) => void;
    const called = new Promise<InvokeArgs>((resolve) => {
      markCalled = resolve;
    });
    const result = new Promise<unknown>((resolve, reject) => {
      settle = { resolve, reject };
    });
    this.queue(cmd, {
      kind: 'hold',
      onCall: (args) => {
        markCalled(args);
        return result;
      },
    });
    return {
      called,
      resolve: (value: unknown = null) => settle.resolve(value),
      reject: (failure: unknown) => settle.reject(failure),
    };
  }

  /** The commands invoked so far, in order. */
  commands(): string[] {
    return this.calls.map((c) => c.cmd);
  }

  /** The calls of one command, in order. */
  callsOf(cmd: string): InvokeCall[] {
    return this.calls.filter((c) => c.cmd === cmd);
  }

  /** Delivers a host event to the listeners of `event`. */
  emit(event: string, payload: unknown): void {
    for (const handler of [...(this.listeners.get(event) ?? [])]) handler(payload);
  }

  /** How many listeners `event` has now. */
  listenerCount(event: string): number {
    return this.listeners.get(event)?.size ?? 0;
  }

  invoke = <T = unknown>(cmd: string, args: InvokeArgs = {}): Promise<T> => {
    this.calls.push({ cmd, args });
    const step = this.once.get(cmd)?.shift() ?? this.standing.get(cmd);
    if (!step) return Promise.resolve(null as T);
    switch (step.kind) {
      case 'fail':
        return Promise.reject(step.failure);
      case 'hold':
        return step.onCall(args) as Promise<T>;
      case 'value':
        try {
          return Promise.resolve(step.respond(args) as T);
        } catch (failure) {
          return Promise.reject(failure);
        }
    }
  };

  listen = (event: string, handler: (payload: unknown) => void): (() => void) => {
    let set = this.listeners.get(event);
    if (!set) {
      set = new Set();
      this.listeners.set(event, set);
    }
    // Wrap so that the same handler listened twice counts twice, like the real transport.
    const wrapped = (payload: unknown) => handler(payload);
    set.add(wrapped);
    return () => {
      this.listeners.get(event)?.delete(wrapped);
    };
  };

  private queue(cmd: string, step: Step): void {
    const list = this.once.get(cmd) ?? [];
    list.push(step);
    this.once.set(cmd, list);
  }
}

export const fakeShell = new FakeShell();

/** The module shape of core/shell.ts, for vi.mock. */
export const shellModule = {
  INVOKE_EVENT: 'quillmark:invoke',
  REPLY_EVENT: 'quillmark:reply',
  HOST_EVENT: 'quillmark:event',
  invoke: fakeShell.invoke,
  listen: fakeShell.listen,
};

/** Lets pending promise callbacks run (works under fake timers too). */
export async function flushMicrotasks(rounds = 20): Promise<void> {
  for (let i = 0; i < rounds; i += 1) await Promise.resolve();
}
