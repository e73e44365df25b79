// A view beside a sibling that can suspend, for tests of what a view hands on (a callback, a prop):
// a transition whose tree suspends keeps the committed view on screen, so what that render was
// given must reach nothing.
import { act, render } from '@testing-library/react';
import { startTransition, Suspense, type ReactElement } from 'react';

const never = new Promise<never>(() => {});

function Suspending({ suspend }: { suspend: boolean }) {
  if (suspend) throw never;
  return null;
}

export function renderSuspensible(view: (label: string) => ReactElement, label: string) {
  const tree = (shown: string, suspend: boolean) => (
    <Suspense fallback={null}>
      {view(shown)}
      <Suspending suspend={suspend} />
    </Suspense>
  );
  const result = render(tree(label, false));
  return {
    /** Commits the view again, drawn with `next`. */
    rerender: (next: string) => result.rerender(tree(next, false)),
    /** Draws the view with `next` in a transition that suspends: that render never commits. */
    suspend: (next: string) => act(() => startTransition(() => result.rerender(tree(next, true)))),
  };
}
