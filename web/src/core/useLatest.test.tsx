import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useLatest } from './useLatest';

describe('useLatest', () => {
  it('keeps one reader across renders that answers the newest committed value', () => {
    const readers: Array<() => string> = [];
    function View({ label }: { label: string }) {
      readers.push(useLatest(label));
      return null;
    }
    const { rerender } = render(<View label="a" />);
    expect(readers[0]()).toBe('a');
    rerender(<View label="b" />);
    expect(readers[1]).toBe(readers[0]);
    expect(readers[0]()).toBe('b');
  });
});
