import { renderHook } from '@testing-library/react';
import { useOnResume } from './useOnResume';

test('calls the newest function on every "native:resume" while mounted, and on nothing else', () => {
  const first = vi.fn();
  const second = vi.fn();
  const { rerender, unmount } = renderHook(({ fn }) => useOnResume(fn), { initialProps: { fn: first } });
  window.dispatchEvent(new Event('native:resume'));
  rerender({ fn: second });
  window.dispatchEvent(new Event('native:resume'));
  window.dispatchEvent(new Event('focus'));
  unmount();
  window.dispatchEvent(new Event('native:resume'));
  expect(first).toHaveBeenCalledTimes(1);
  expect(second).toHaveBeenCalledTimes(1);
});
