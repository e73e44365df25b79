import { Backpack, Robot, Scroll, SquaresFour, type Icon } from '@phosphor-icons/react';
import { Tabs } from '../core/Tabs';

export type TodayTab = 'visao' | 'quests' | 'sombras' | 'inv';

export const TODAY_TABS: readonly { key: TodayTab; label: string; icon: Icon }[] = [
  { key: 'visao', label: 'Visão', icon: SquaresFour },
  { key: 'quests', label: 'Metas', icon: Scroll },
  { key: 'sombras', label: 'Automações', icon: Robot },
  { key: 'inv', label: 'Inventário', icon: Backpack },
];

const TODAY_KEYS = TODAY_TABS.map((t) => t.key);

export const tabId = (key: TodayTab) => `today-tab-${key}`;
export const tabPanelId = (key: TodayTab) => `today-panel-${key}`;

export interface TodayTabBarProps {
  tab: TodayTab;
  counts: Partial<Record<TodayTab, number>>;
  mobile: boolean;
  onChoose: (tab: TodayTab) => void;
}

// The segmented row of the page's four tabs; arrow keys, Home and End move between them.
export function TodayTabBar({ tab, counts, mobile, onChoose }: TodayTabBarProps) {
  // Four tabs do not fit one row of a phone: there they sit two by two.
  return (
    <Tabs
      label="Seções do dia"
      keys={TODAY_KEYS}
      selected={tab}
      onSelect={onChoose}
      tabId={tabId}
      tabPanelId={tabPanelId}
      className={mobile ? 'grid grid-cols-2 gap-1 p-1' : 'flex gap-1 p-1'}
      style={{ borderRadius: 'var(--radius-md)', background: 'color-mix(in srgb, var(--color-text) 4%, transparent)' }}
      renderTab={(key, chosen) => {
        const { label, icon: TabIcon } = TODAY_TABS.find((t) => t.key === key)!;
        const count = counts[key] ?? 0;
        return {
          className: 'flex min-w-0 flex-1 items-center justify-center gap-1.5 whitespace-nowrap',
          style: {
            minHeight: 36,
            padding: '0 12px',
            fontSize: mobile ? 12 : 13,
            borderRadius: 'calc(var(--radius-md) - 2px)',
            background: chosen ? 'var(--color-surface)' : 'transparent',
            boxShadow: chosen ? '0 0 0 1px color-mix(in srgb, var(--color-accent) 45%, transparent)' : 'none',
            color: chosen ? 'var(--color-text)' : 'var(--color-neutral-400)',
            cursor: 'pointer',
          },
          children: (
            <>
              <TabIcon size={15} className="shrink-0" weight={chosen ? 'fill' : 'regular'} aria-hidden="true" />
              {label}
              {count > 0 ? (
                <span
                  className="tabular-nums"
                  style={{ fontSize: 10.5, padding: '1px 7px', borderRadius: 999, background: 'var(--color-accent-800)', color: 'var(--color-accent-100)' }}
                >
                  {count}
                </span>
              ) : null}
            </>
          ),
        };
      }}
    />
  );
}
