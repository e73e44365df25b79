import { EmptyState } from '../core/EmptyState';

// Stand-in until the inventory tab is built; the Today page already mounts it when chosen.
export function InventoryTab() {
  return <EmptyState icon="🎒" title="O inventário chega em breve." />;
}
