import { EmptyState } from '../core/EmptyState';
import type { Mission, Shadow } from './gameRecords';

export interface AutomationsPanelProps {
  shadows: readonly Shadow[];
  missions?: readonly Mission[];
  onRefresh: () => void | Promise<void>;
}

// Stand-in until the automations tab is built; the Today page already hands it its records.
export function AutomationsPanel({ shadows }: AutomationsPanelProps) {
  return (
    <EmptyState
      icon="🤖"
      title="O painel de automações chega em breve."
      hint={shadows.length === 1 ? '1 automação já aparece na aba Visão.' : `${shadows.length} automações já aparecem na aba Visão.`}
    />
  );
}
