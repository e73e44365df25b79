import { render } from '@testing-library/react';
import { StrictMode } from 'react';
import { describe, expect, it } from 'vitest';
import { useMountSignal } from './useMountSignal';

let latest: (() => AbortSignal) | null = null;
function Holder() {
  latest = useMountSignal();
  return null;
}

describe('useMountSignal', () => {
  it.each([
    ['plain', (node: JSX.Element) => node],
    ['strict mode', (node: JSX.Element) => <StrictMode>{node}</StrictMode>],
  ])('gives work started while mounted a live signal that unmounting aborts (%s)', (_name, wrap) => {
    const view = render(wrap(<Holder />));
    const signal = latest!();
    expect(signal.aborted).toBe(false);
    view.unmount();
    expect(signal.aborted).toBe(true);
    expect(latest!().aborted).toBe(true);
  });
});
