// The one emitter behind every page model: a state value, the listeners that follow it and one
// end. Releasing the last listener ends nothing (React's strict mode drops and takes subscriptions
// again); only the owner's `dispose` does, and from then on every change is ignored.
export class Store<S> {
  private state: S;
  private readonly listeners = new Set<() => void>();
  private ended = false;

  constructor(initial: S) {
    this.state = initial;
  }

  readonly getState = (): S => this.state;

  readonly subscribe = (listener: () => void): (() => void) => {
    if (this.ended) return () => {};
    // Wrapped so the same callback subscribed twice counts twice and each release removes one.
    const entry = () => listener();
    this.listeners.add(entry);
    return () => {
      this.listeners.delete(entry);
    };
  };

  /** Ends the store for good: listeners are dropped and later changes are ignored. */
  dispose(): void {
    this.ended = true;
    this.listeners.clear();
  }

  protected get disposed(): boolean {
    return this.ended;
  }

  /** Replaces the named fields of an object state, keeping the rest. */
  protected patch(change: Partial<S>): void {
    this.set({ ...this.getState(), ...change });
  }

  /** Replaces the state and tells every listener; a same value or an ended store tells nobody. */
  protected set(next: S): void {
    if (this.ended || Object.is(next, this.state)) return;
    this.state = next;
    // A listener added while telling hears the next change; one released meanwhile hears no more.
    for (const entry of [...this.listeners]) {
      if (this.listeners.has(entry)) entry();
    }
  }
}
