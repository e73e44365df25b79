// Saves a paper's marks as a whole list. One save per paper is in flight at a time; lists that come
// meanwhile wait, and only the latest of them is sent next, so the service ends on the latest list
// whatever order the answers would have come in. A failed save is let go: the next change sends the
// whole list again.

export type SendAnnotations<T> = (paperId: string, list: readonly T[]) => Promise<unknown>;

export interface AnnotationSaveQueue<T> {
  save(paperId: string, list: readonly T[]): void;
  /** Resolves once nothing is in flight or waiting (for tests and benchmarks). */
  idle(): Promise<void>;
}

export function createAnnotationSaveQueue<T>(send: SendAnnotations<T>): AnnotationSaveQueue<T> {
  const waiting = new Map<string, readonly T[]>();
  const inFlight = new Map<string, Promise<void>>();

  const run = (paperId: string, list: readonly T[]): Promise<void> => {
    const done = Promise.resolve()
      .then(() => send(paperId, list))
      .then(
        () => undefined,
        () => undefined,
      )
      .then(() => {
        const next = waiting.get(paperId);
        waiting.delete(paperId);
        if (next) return run(paperId, next);
        inFlight.delete(paperId);
      });
    inFlight.set(paperId, done);
    return done;
  };

  return {
    save(paperId, list) {
      if (inFlight.has(paperId)) waiting.set(paperId, list);
      else void run(paperId, list);
    },
    async idle() {
      while (inFlight.size > 0) await Promise.all([...inFlight.values()]);
    },
  };
}
