// The one emitter behind every page model: a state value, the listeners that follow it and one
// end. Releasing the last listener ends nothing (React's strict mode drops and takes subscriptions
// again); only the owner's `dispose` does, and from then on every change is ignored.
export class Store<S> {
  private state: S;
  private readonly listeners = new Set<() => void>();
  private ended = false;
  // One counter per kind of request: the newest request of a kind is the only one whose answer counts.
  private readonly tickets = new Map<string, number>();
  // Made on first use: most stores follow nothing that needs aborting.
  private life: AbortController | null = null;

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
    this.life?.abort();
  }

  /** Aborted when the store ends: hand it to work that must stop with the store (a followed job). */
  protected get lifeSignal(): AbortSignal {
    this.life ??= new AbortController();
    if (this.ended) this.life.abort();
    return this.life.signal;
  }

  protected get disposed(): boolean {
    return this.ended;
  }

  /**
   * Starts a request of this kind and answers its check: true while it is still the newest request
   * of its kind and the store has not ended. A late answer asks the check and drops itself.
   */
  protected ticket(kind = ''): () => boolean {
    const mine = (this.tickets.get(kind) ?? 0) + 1;
    this.tickets.set(kind, mine);
    return () => !this.ended && this.tickets.get(kind) === mine;
  }

  /** Makes every request of this kind already out stale, without starting a new one. */
  protected dropTickets(kind = ''): void {
    this.tickets.set(kind, (this.tickets.get(kind) ?? 0) + 1);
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
