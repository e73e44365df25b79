// Draws every part of a long text left after "Mostrar mais", one task at a time, as the page
// would between its other work (fake timers).
import { act } from '@testing-library/react';

export function drawRestOfParts() {
  for (let i = 0; i < 10_000 && vi.getTimerCount() > 0; i += 1) act(() => vi.runOnlyPendingTimers());
}
