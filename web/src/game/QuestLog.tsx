import { EmptyState } from '../core/EmptyState';

// Stand-in until the quests tab is built; the Today page already mounts it when "Metas" is chosen.
export function QuestLog() {
  return <EmptyState icon="📜" title="O registro de metas chega em breve." hint="Suas metas ativas já aparecem na aba Visão." />;
}
