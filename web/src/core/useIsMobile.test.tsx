import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useIsMobile } from './useIsMobile';

function setWidth(width: number) {
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: width });
}

afterEach(() => {
  vi.unstubAllGlobals();
  setWidth(1024);
});

describe('useIsMobile', () => {
  it.each([
    [799, true],
    [800, false],
    [1280, false],
    [320, true],
  ])('starts at width %i as %s', (width, expected) => {
    setWidth(width);
    vi.stubGlobal('matchMedia', undefined);
    expect(renderHook(() => useIsMobile()).result.current).toBe(expected);
  });

  it('follows resize events when media queries are missing', () => {
    vi.stubGlobal('matchMedia', undefined);
    setWidth(1000);
    const { result, unmount } = renderHook(() => useIsMobile());
    act(() => {
      setWidth(799);
      window.dispatchEvent(new Event('resize'));
    });
    expect(result.current).toBe(true);
    act(() => {
      setWidth(800);
      window.dispatchEvent(new Event('resize'));
    });
    expect(result.current).toBe(false);
    unmount();
    setWidth(500);
    window.dispatchEvent(new Event('resize'));
  });

  it('follows the media query "(max-width: 799px)" and stops on unmount', () => {
    const listeners = new Set<(event: { matches: boolean }) => void>();
    const matchMedia = vi.fn((query: string) => ({
      media: query,
      matches: false,
      addEventListener: (_: string, l: (event: { matches: boolean }) => void) => listeners.add(l),
      removeEventListener: (_: string, l: (event: { matches: boolean }) => void) => listeners.delete(l),
    }));
    vi.stubGlobal('matchMedia', matchMedia);
    setWidth(1200);
    const { result, unmount } = renderHook(() => useIsMobile());
    expect(matchMedia).toHaveBeenCalledWith('(max-width: 799px)');
    act(() => listeners.forEach((l) => l({ matches: true })));
    expect(result.current).toBe(true);
    act(() => listeners.forEach((l) => l({ matches: false })));
    expect(result.current).toBe(false);
    unmount();
    expect(listeners.size).toBe(0);
  });
});
