import { describe, expect, it } from 'vitest';
import { Store } from './Store';

class Counter extends Store<number> {
  constructor() {
    super(0);
  }
  bump(by = 1) {
    this.set(this.getState() + by);
  }
  get over() {
    return this.disposed;
  }
  get lifetime() {
    return this.lifeSignal;
  }
}

type Step = (store: Counter, log: string[]) => void;

const listen = (store: Counter, log: string[], name: string) =>
  store.subscribe(() => log.push(`${name}:${store.getState()}`));

const cases: Array<{ name: string; run: Step; log: string[]; state: number }> = [
  {
    name: 'a set tells every listener the new state',
    run: (store, log) => {
      listen(store, log, 'a');
      listen(store, log, 'b');
      store.bump();
    },
    log: ['a:1', 'b:1'],
    state: 1,
  },
  {
    name: 'a released listener hears nothing more',
    run: (store, log) => {
      const stop = listen(store, log, 'a');
      store.bump();
      stop();
      store.bump();
    },
    log: ['a:1'],
    state: 2,
  },
  {
    name: 'a set to the same value tells nobody',
    run: (store, log) => {
      listen(store, log, 'a');
      store.bump(0);
    },
    log: [],
    state: 0,
  },
  {
    name: 'the same callback subscribed twice is released once per release',
    run: (store, log) => {
      const heard = () => log.push(`x:${store.getState()}`);
      const first = store.subscribe(heard);
      store.subscribe(heard);
      first();
      store.bump();
    },
    log: ['x:1'],
    state: 1,
  },
  {
    name: 'a listener added while telling hears the next change, not this one',
    run: (store, log) => {
      let added = false;
      store.subscribe(() => {
        log.push(`a:${store.getState()}`);
        if (!added) {
          added = true;
          listen(store, log, 'late');
        }
      });
      store.bump();
      store.bump();
    },
    log: ['a:1', 'a:2', 'late:2'],
    state: 2,
  },
  {
    name: 'a listener released while telling is not told',
    run: (store, log) => {
      let stopB = () => {};
      store.subscribe(() => {
        log.push(`a:${store.getState()}`);
        stopB();
      });
      stopB = listen(store, log, 'b');
      store.bump();
      store.bump();
    },
    log: ['a:1', 'a:2'],
    state: 2,
  },
  {
    name: 'a cleanup followed by a new subscription keeps working (strict mode)',
    run: (store, log) => {
      const heard = () => log.push(`a:${store.getState()}`);
      store.subscribe(heard)();
      store.subscribe(heard);
      store.bump();
    },
    log: ['a:1'],
    state: 1,
  },
  {
    name: 'a set after dispose is ignored and tells nobody',
    run: (store, log) => {
      listen(store, log, 'a');
      store.dispose();
      store.bump();
    },
    log: [],
    state: 0,
  },
  {
    name: 'a subscription after dispose is never told',
    run: (store, log) => {
      store.dispose();
      listen(store, log, 'a');
      store.bump();
    },
    log: [],
    state: 0,
  },
];

describe('Store', () => {
  it.each(cases)('$name', ({ run, log, state }) => {
    const store = new Counter();
    const heard: string[] = [];
    run(store, heard);
    expect(heard).toEqual(log);
    expect(store.getState()).toBe(state);
  });

  it('says when it has ended', () => {
    const store = new Counter();
    expect(store.over).toBe(false);
    store.dispose();
    expect(store.over).toBe(true);
  });

  it.each([
    ['asked before the end, aborted by it', true],
    ['asked only after the end, already aborted', false],
  ])('its life signal: %s', (_name, askedBefore) => {
    const store = new Counter();
    const early = askedBefore ? store.lifetime : null;
    expect(early?.aborted ?? false).toBe(false);
    store.dispose();
    expect((early ?? store.lifetime).aborted).toBe(true);
  });
});

describe('patch', () => {
  class Form extends Store<{ title: string; busy: boolean }> {
    constructor() {
      super({ title: 'a', busy: false });
    }
    start() {
      this.patch({ busy: true });
    }
  }

  it('replaces the named fields, keeps the rest and tells each listener once', () => {
    const form = new Form();
    const seen: unknown[] = [];
    form.subscribe(() => seen.push(form.getState()));
    form.start();
    expect(form.getState()).toEqual({ title: 'a', busy: true });
    expect(seen).toEqual([{ title: 'a', busy: true }]);
  });
});

describe('ticket', () => {
  class Reads extends Store<number> {
    constructor() {
      super(0);
    }
    take(kind?: string) {
      return this.ticket(kind);
    }
    drop(kind?: string) {
      this.dropTickets(kind);
    }
  }

  type Case = { name: string; run: (reads: Reads) => Array<() => boolean>; fresh: boolean[] };
  const cases: Case[] = [
    { name: 'a lone request is current', run: (r) => [r.take()], fresh: [true] },
    { name: 'a newer request of the same kind makes the older stale', run: (r) => [r.take(), r.take()], fresh: [false, true] },
    { name: 'kinds are counted apart', run: (r) => [r.take('list'), r.take('detail')], fresh: [true, true] },
    {
      name: 'dropping a kind makes its requests stale and leaves the others',
      run: (r) => {
        const out = [r.take('list'), r.take('detail')];
        r.drop('list');
        return out;
      },
      fresh: [false, true],
    },
    {
      name: 'an ended store makes every request stale',
      run: (r) => {
        const out = [r.take(), r.take('detail')];
        r.dispose();
        return out;
      },
      fresh: [false, false],
    },
  ];

  it.each(cases)('$name', ({ run, fresh }) => {
    expect(run(new Reads()).map((check) => check())).toEqual(fresh);
  });
});
