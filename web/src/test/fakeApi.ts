// A stand-in for the service's endpoints (every `defineApi` table), shaped like fakeShell: every call is
// recorded in order and answered from a script. Use it with vi.mock:
//
//   vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));
//   import { fakeApi } from '../test/fakeApi';
//   beforeEach(() => fakeApi.reset());
//
//   fakeApi.answer('getGameProfile', makeProfile());         // every call answers this value
//   fakeApi.answer('getBoard', (args) => boardFor(args[0]));  // or what a function of the args returns
//   fakeApi.fail('getGameQuests', 500, 'Erro');               // every call rejects with an ApiError
//   fakeApi.answerOnce('startHunt', { ok: true });            // next call only, then the standing answer
//   const call = fakeApi.hold('completeHunt');                // next call waits until settled
//   call.resolve({}) / call.reject(new ApiError('x', 500));
//   fakeApi.callsOf('startHunt')                              // the argument lists, in order
//   <HuntProvider moveBoardCard={fakeApi.endpoint('moveBoardCard')}>  // an endpoint handed in
//   fakeApi.clearCalls()                                      // after a strict-mode mount's double reads
//
// An operation without a scripted answer resolves with null. Every endpoint table (core's `api`
// and each feature's, all made through `defineApi`) is replaced by the one fake, so an endpoint is
// scripted by its name whichever table declares it; the other exports of core/api.ts stay as they are.
import { ApiError } from '../core/apiClient';

export type ApiArgs = unknown[];

export interface ApiCall {
  name: string;
  args: ApiArgs;
}

export interface HeldApiCall {
  /** Resolves once the held operation has been called; gives its arguments. */
  readonly called: Promise<ApiArgs>;
  resolve(value?: unknown): void;
  reject(failure: unknown): void;
}

type Step =
  | { kind: 'value'; respond: (args: ApiArgs) => unknown }
  | { kind: 'fail'; failure: unknown }
  | { kind: 'hold'; onCall: (args: ApiArgs) => Promise<unknown> };

function valueStep(answer: unknown): Step {
  return {
    kind: 'value',
    respond: typeof answer === 'function' ? (answer as (args: ApiArgs) => unknown) : () => answer,
  };
}

/** The error the API client raises for a failed answer: status, detail, and the detail as message. */
export function apiError(status: number, detail: unknown = `HTTP ${status}`): ApiError {
  return new ApiError(typeof detail === 'string' ? detail : `HTTP ${status}`, status, detail);
}

// Operations that answer synchronously in the real client (addresses, not requests).
const SYNC_OPERATIONS: Record<string, (...args: unknown[]) => unknown> = {
  eventsStreamUrl: () => 'http://service.test/api/v1/events/stream?token=test-token',
};

class FakeApi {
  readonly calls: ApiCall[] = [];
  private standing = new Map<string, Step>();
  private once = new Map<string, Step[]>();
  private syncAnswers = new Map<string, (...args: unknown[]) => unknown>();

  /** Forgets every call and script. */
  reset(): void {
    this.calls.length = 0;
    this.standing.clear();
    this.once.clear();
    this.syncAnswers.clear();
  }

  /** Every later call of `name` answers `answer` (or what a function of the argument list returns). */
  answer(name: string, answer: unknown): this {
    this.standing.set(name, valueStep(answer));
    return this;
  }

  /** Every later call rejects: with an ApiError of `status` and `detail`, or with the error given. */
  fail(name: string, statusOrError: number | unknown, detail?: unknown): this {
    this.standing.set(name, { kind: 'fail', failure: toFailure(statusOrError, detail) });
    return this;
  }

  /** The next call of `name` answers `answer`; queued before the standing answer. */
  answerOnce(name: string, answer: unknown): this {
    this.queue(name, valueStep(answer));
    return this;
  }

  /** The next call of `name` rejects. */
  failOnce(name: string, statusOrError: number | unknown, detail?: unknown): this {
    this.queue(name, { kind: 'fail', failure: toFailure(statusOrError, detail) });
    return this;
  }

  /** The next call of `name` stays pending until the test settles it. */
  hold(name: string): HeldApiCall {
    let settle!: { resolve: (v: unknown) => void; reject: (e: unknown) => void };
    let markCalled!: (args: ApiArgs) => void;
    const called = new Promise<ApiArgs>((resolve) => {
      markCalled = resolve;
    });
    const result = new Promise<unknown>((resolve, reject) => {
      settle = { resolve, reject };
    });
    this.queue(name, {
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

  /** Forgets the calls so far, keeping the scripts: what a test does next is counted alone. */
  clearCalls(): void {
    this.calls.length = 0;
  }

  /**
   * One endpoint by its name, for a component handed another feature's endpoint as a prop: its calls
   * are recorded and answered as every table's are. Its type is the one of the place it is given to.
   */
  endpoint<F extends (...args: never[]) => Promise<unknown>>(name: string): F {
    return ((...args: unknown[]) => this.call(name, args)) as unknown as F;
  }

  /** Replaces a synchronous operation (such as `eventsStreamUrl`). */
  answerSync(name: string, fn: (...args: unknown[]) => unknown): this {
    this.syncAnswers.set(name, fn);
    return this;
  }

  /** The operations called so far, in order. */
  names(): string[] {
    return this.calls.map((c) => c.name);
  }

  /** The argument lists of one operation's calls, in order. */
  callsOf(name: string): ApiArgs[] {
    return this.calls.filter((c) => c.name === name).map((c) => c.args);
  }

  /** The `api` object the pages import: any property is an operation. */
  readonly api: Record<string, (...args: unknown[]) => unknown> = new Proxy(
    {},
    {
      get: (_target, prop) => {
        if (typeof prop !== 'string') return undefined;
        if (prop === 'then') return undefined; // not a thenable
        const sync = this.syncAnswers.get(prop) ?? SYNC_OPERATIONS[prop];
        if (sync) return sync;
        return (...args: unknown[]) => this.call(prop, args);
      },
    },
  );

  private call(name: string, args: ApiArgs): Promise<unknown> {
    this.calls.push({ name, args });
    const step = this.once.get(name)?.shift() ?? this.standing.get(name);
    if (!step) return Promise.resolve(null);
    switch (step.kind) {
      case 'fail':
        return Promise.reject(step.failure);
      case 'hold':
        return step.onCall(args);
      case 'value':
        try {
          return Promise.resolve(step.respond(args));
        } catch (failure) {
          return Promise.reject(failure);
        }
    }
  }

  private queue(name: string, step: Step): void {
    const list = this.once.get(name) ?? [];
    list.push(step);
    this.once.set(name, list);
  }
}

function toFailure(statusOrError: number | unknown, detail?: unknown): unknown {
  return typeof statusOrError === 'number' ? apiError(statusOrError, detail) : statusOrError;
}

export const fakeApi = new FakeApi();

/** The module shape of core/api.ts for vi.mock: the real exports with every endpoint table replaced. */
export async function apiModule(): Promise<Record<string, unknown>> {
  const { vi } = await import('vitest');
  const real = await vi.importActual<Record<string, unknown>>('../core/api');
  return { ...real, api: fakeApi.api, defineApi: () => fakeApi.api };
}
