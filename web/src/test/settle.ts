// Lets a rendered tree finish what its effects started: pending promise callbacks run inside act(),
// so state set by a resolved request is on screen afterwards (works under fake timers too).
import { act } from '@testing-library/react';
import { flushMicrotasks } from './fakeShell';

export async function settle(rounds = 20): Promise<void> {
  await act(async () => {
    await flushMicrotasks(rounds);
  });
}
