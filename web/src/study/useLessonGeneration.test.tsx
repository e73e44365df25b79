import { act, render } from '@testing-library/react';
import { startTransition, Suspense } from 'react';
import { beforeEach, expect, it, vi } from 'vitest';
import { fakeApi } from '../test/fakeApi';
import { flushMicrotasks } from '../test/fakeShell';
import type { RecordId } from './kit/kitRecords';
import { useLessonGeneration } from './useLessonGeneration';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const never = new Promise<never>(() => {});

// A view that hands its callback in and, when told, suspends: that render never commits.
function Column({ label, told, suspend }: { label: string; told: string[]; suspend: boolean }) {
  useLessonGeneration('trk-calc', (trackId: RecordId) => void told.push(`${label} ${trackId}`));
  if (suspend) throw never;
  return null;
}

beforeEach(() => fakeApi.reset());

it('a succeeded generation tells the callback of the newest committed render, never one that did not commit', async () => {
  const latest = fakeApi.hold('getLatestLessonGeneration');
  const told: string[] = [];
  const view = (label: string, suspend: boolean) => (
    <Suspense fallback={null}>
      <Column label={label} told={told} suspend={suspend} />
    </Suspense>
  );
  const { rerender } = render(view('primeira', false));
  await latest.called;
  rerender(view('segunda', false));
  // A transition that suspends keeps the committed view: its callback is not handed in.
  act(() => startTransition(() => rerender(view('suspensa', true))));
  await act(async () => {
    latest.resolve({ operation_id: 'op-1', track_id: 'trk-calc', kind: 'GENERATE_LESSON', status: 'SUCCEEDED' });
    await flushMicrotasks();
  });
  expect(told).toEqual(['segunda trk-calc']);
});
