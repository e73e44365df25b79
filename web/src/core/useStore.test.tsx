import { act, render, screen } from '@testing-library/react';
import { StrictMode, useState } from 'react';
import { describe, expect, it } from 'vitest';
import { Store } from './Store';
import { useOwnedStore } from './useOwnedStore';
import { useStore } from './useStore';

class Pair extends Store<{ a: number; b: number }> {
  disposals = 0;
  constructor() {
    super({ a: 0, b: 0 });
  }
  bumpA() {
    this.set({ ...this.getState(), a: this.getState().a + 1 });
  }
  bumpB() {
    this.set({ ...this.getState(), b: this.getState().b + 1 });
  }
  override dispose() {
    this.disposals += 1;
    super.dispose();
  }
}

const pickA = (state: { a: number }) => state.a;

function Reader({ store, renders }: { store: Pair; renders: { count: number } }) {
  renders.count += 1;
  const a = useStore(store, pickA);
  const whole = useStore(store);
  return <p>{`a=${a} b=${whole.b}`}</p>;
}

let owned: Pair | null = null;
function Owner() {
  const store = useOwnedStore(() => new Pair());
  owned = store;
  const { a } = useStore(store);
  return <p>{`owned a=${a}`}</p>;
}

function Toggle({ children }: { children: React.ReactNode }) {
  const [shown, setShown] = useState(true);
  return (
    <>
      <button onClick={() => setShown(false)}>hide</button>
      {shown ? children : null}
    </>
  );
}

describe('useStore', () => {
  it('renders the state and the selected part under strict mode', () => {
    const store = new Pair();
    const renders = { count: 0 };
    render(
      <StrictMode>
        <Reader store={store} renders={renders} />
      </StrictMode>,
    );
    act(() => store.bumpA());
    act(() => store.bumpB());
    expect(screen.getByText('a=1 b=1')).toBeTruthy();
  });
});

describe('useOwnedStore', () => {
  it('keeps the model alive through strict mode and disposes it when the page goes away', async () => {
    const { getByRole } = render(
      <StrictMode>
        <Toggle>
          <Owner />
        </Toggle>
      </StrictMode>,
    );
    await act(async () => {});
    const store = owned!;
    expect(store.disposals).toBe(0);
    act(() => store.bumpA());
    expect(screen.getByText('owned a=1')).toBeTruthy();
    await act(async () => getByRole('button', { name: 'hide' }).click());
    expect(store.disposals).toBe(1);
  });
});
