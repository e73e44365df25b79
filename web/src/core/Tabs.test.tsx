import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { nextTabIndex, Tabs } from './Tabs';

const KEYS = ['um', 'dois', 'tres'] as const;
type Key = (typeof KEYS)[number];

function Bar({ start }: { start: Key }) {
  const [tab, setTab] = useState<Key>(start);
  return (
    <>
      <Tabs
        label="Partes"
        keys={KEYS}
        selected={tab}
        onSelect={setTab}
        tabId={(key) => `tab-${key}`}
        tabPanelId={(key) => `panel-${key}`}
        renderTab={(key) => ({ children: key })}
      />
      <div role="tabpanel" id={`panel-${tab}`} aria-labelledby={`tab-${tab}`}>
        {tab}
      </div>
    </>
  );
}

describe('nextTabIndex', () => {
  it.each([
    ['ArrowRight', 0, 1],
    ['ArrowRight', 2, 0],
    ['ArrowLeft', 0, 2],
    ['ArrowLeft', 2, 1],
    ['Home', 2, 0],
    ['End', 0, 2],
    ['Enter', 1, null],
    ['ArrowDown', 1, null],
  ])('%s from tab %i goes to %s', (key, index, expected) => {
    expect(nextTabIndex(key, index, 3)).toBe(expected);
  });

  it('a list without tabs goes nowhere', () => {
    expect(nextTabIndex('Home', 0, 0)).toBeNull();
  });
});

describe('Tabs', () => {
  it.each([
    ['um', 'ArrowLeft', 'tres'],
    ['tres', 'ArrowRight', 'um'],
    ['dois', 'Home', 'um'],
    ['um', 'End', 'tres'],
  ] as const)('from %s, %s chooses %s and takes the focus there', (start, key, expected) => {
    render(<Bar start={start} />);
    const from = screen.getByRole('tab', { name: start });
    from.focus();
    fireEvent.keyDown(from, { key });
    const to = screen.getByRole('tab', { name: expected });
    expect(to).toHaveAttribute('aria-selected', 'true');
    expect(to).toHaveFocus();
    expect(screen.getByRole('tabpanel', { name: expected })).toHaveTextContent(expected);
  });

  it('keeps only the chosen tab in the Tab order and ties each tab to its panel', () => {
    render(<Bar start="dois" />);
    expect(screen.getByRole('tablist', { name: 'Partes' })).toBeInTheDocument();
    expect(screen.getAllByRole('tab').map((t) => [t.getAttribute('tabindex'), t.getAttribute('aria-controls')])).toEqual([
      ['-1', 'panel-um'],
      ['0', 'panel-dois'],
      ['-1', 'panel-tres'],
    ]);
    fireEvent.click(screen.getByRole('tab', { name: 'tres' }));
    expect(screen.getByRole('tab', { name: 'tres' })).toHaveAttribute('tabindex', '0');
  });

  it('leaves other keys to the page', () => {
    render(<Bar start="um" />);
    const tab = screen.getByRole('tab', { name: 'um' });
    expect(fireEvent.keyDown(tab, { key: 'Enter' })).toBe(true);
    expect(tab).toHaveAttribute('aria-selected', 'true');
  });
});
