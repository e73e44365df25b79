import { BrainIcon, FlaskIcon, type Icon } from '@phosphor-icons/react';
import { useState } from 'react';
import { MemoryAudit } from './MemoryAudit';
import { MemoryList } from './MemoryList';

type RecordsTab = 'memories' | 'audit';

const TABS: ReadonlyArray<{ key: RecordsTab; label: string; icon: Icon }> = [
  { key: 'memories', label: 'Memórias', icon: BrainIcon },
  { key: 'audit', label: 'Auditoria', icon: FlaskIcon },
];

// The records view: the memories and the policy's audit. Only the chosen tab is mounted, so
// coming back to a tab loads it again.
export function RecordsPanel() {
  const [tab, setTab] = useState<RecordsTab>('memories');
  return (
    <div className="flex flex-col gap-4">
      <div role="tablist" aria-label="Registros e auditoria" className="inline-flex self-start gap-1 p-1" style={{ borderRadius: 'var(--radius-md)', background: 'color-mix(in srgb, var(--color-text) 4%, transparent)' }}>
        {TABS.map(({ key, label, icon: TabIcon }) => {
          const chosen = tab === key;
          return (
            <button
              key={key}
              type="button"
              role="tab"
              aria-selected={chosen}
              className="inline-flex items-center gap-1.5 cursor-pointer px-3"
              style={{
                minHeight: 34,
                height: 34,
                fontSize: 13,
                borderRadius: 'var(--radius-sm)',
                background: chosen ? 'var(--color-surface)' : 'transparent',
                boxShadow: chosen ? '0 0 0 1px color-mix(in srgb, var(--color-accent) 30%, transparent)' : 'none',
                color: chosen ? 'var(--color-text)' : 'var(--color-neutral-400)',
              }}
              onClick={() => setTab(key)}
            >
              <TabIcon size={15} aria-hidden="true" />
              {label}
            </button>
          );
        })}
      </div>
      <div role="tabpanel" aria-label={tab === 'memories' ? 'Memórias' : 'Auditoria'}>
        {tab === 'memories' ? <MemoryList /> : <MemoryAudit />}
      </div>
    </div>
  );
}
