import { BrainIcon, FlaskIcon, type Icon } from '@phosphor-icons/react';
import { useState } from 'react';
import { Tabs } from '../core/Tabs';
import { MemoryAudit } from './MemoryAudit';
import { MemoryList } from './MemoryList';

type RecordsTab = 'memories' | 'audit';

const TABS: Record<RecordsTab, { label: string; icon: Icon }> = {
  memories: { label: 'Memórias', icon: BrainIcon },
  audit: { label: 'Auditoria', icon: FlaskIcon },
};
const TAB_KEYS: readonly RecordsTab[] = ['memories', 'audit'];

// The records view: the memories and the policy's audit. Only the chosen tab is mounted, so
// coming back to a tab loads it again.
export function RecordsPanel() {
  const [tab, setTab] = useState<RecordsTab>('memories');
  return (
    <div className="flex flex-col gap-4">
      <Tabs
        label="Registros e auditoria"
        keys={TAB_KEYS}
        selected={tab}
        onSelect={setTab}
        className="inline-flex self-start gap-1 p-1"
        style={{ borderRadius: 'var(--radius-md)', background: 'color-mix(in srgb, var(--color-text) 4%, transparent)' }}
        renderTab={(key, chosen) => {
          const { label, icon: TabIcon } = TABS[key];
          return {
            className: 'inline-flex items-center gap-1.5 cursor-pointer px-3',
            style: {
              minHeight: 34,
              height: 34,
              fontSize: 13,
              borderRadius: 'var(--radius-sm)',
              background: chosen ? 'var(--color-surface)' : 'transparent',
              boxShadow: chosen ? '0 0 0 1px color-mix(in srgb, var(--color-accent) 30%, transparent)' : 'none',
              color: chosen ? 'var(--color-text)' : 'var(--color-neutral-400)',
            },
            children: (
              <>
                <TabIcon size={15} aria-hidden="true" />
                {label}
              </>
            ),
          };
        }}
      />
      <div role="tabpanel" aria-label={TABS[tab].label}>
        {tab === 'memories' ? <MemoryList /> : <MemoryAudit />}
      </div>
    </div>
  );
}
