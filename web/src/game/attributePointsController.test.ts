import { AttributePointsController } from './attributePointsController';

function deferred() {
  let resolve!: (value?: unknown) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

function setUp() {
  const sent = deferred();
  const distribute = vi.fn(() => sent.promise);
  const onDistributed = vi.fn();
  const form = new AttributePointsController({ distribute, onDistributed });
  return { form, sent, distribute, onDistributed };
}

describe('AttributePointsController', () => {
  it.each([
    { name: 'adds up to the unspent points', steps: [1, 1, 1] as const, unspent: 2, FOR: 2 },
    { name: 'never goes below zero', steps: [-1, 1, -1, -1] as const, unspent: 3, FOR: 0 },
  ])('$name', ({ steps, unspent, FOR }) => {
    const { form } = setUp();
    for (const delta of steps) form.change('FOR', delta, unspent);
    expect(form.getState().allocation.FOR).toBe(FOR);
  });

  it('sends only the allocated attributes, then clears them and stays busy until the reload ends', async () => {
    const { form, sent, distribute, onDistributed } = setUp();
    form.change('INT', 1, 3);
    form.change('VIT', 1, 3);
    const done = form.confirm();
    void form.confirm();
    expect(distribute.mock.calls).toEqual([[{ INT: 1, VIT: 1 }]]);
    expect(form.getState().busy).toBe(true);
    sent.resolve();
    await done;
    expect(onDistributed).toHaveBeenCalledTimes(1);
    expect(form.getState()).toMatchObject({ busy: false, error: null, allocation: { INT: 0, VIT: 0 } });
  });

  it('keeps the allocation and shows the failure when the request fails', async () => {
    const { form, sent, onDistributed } = setUp();
    form.change('PER', 1, 1);
    const done = form.confirm();
    sent.reject(new Error('Pontos insuficientes'));
    await done;
    expect(onDistributed).not.toHaveBeenCalled();
    expect(form.getState()).toMatchObject({ busy: false, error: 'Pontos insuficientes', allocation: { PER: 1 } });
  });

  it('a late answer after the form went away changes nothing and reloads nothing', async () => {
    const { form, sent, onDistributed } = setUp();
    form.change('AGI', 1, 1);
    const done = form.confirm();
    form.dispose();
    sent.resolve();
    await done;
    expect(onDistributed).not.toHaveBeenCalled();
    expect(form.getState()).toMatchObject({ busy: true, allocation: { AGI: 1 } });
  });
});
