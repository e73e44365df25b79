// The Today page's own sentences. No React.
import { num } from './gameLabels';
import type { GameProfile } from '../core/gameProfile';
import type { RecordName } from './todayDataController';

export function greeting(hour: number): string {
  if (hour >= 5 && hour <= 11) return 'Bom dia.';
  if (hour >= 12 && hour <= 17) return 'Boa tarde.';
  return 'Boa noite.';
}

export function levelLine(profile: GameProfile, urgent: boolean): string {
  const level = num(profile.level);
  const left = Math.max(0, num(profile.exp_to_next) - num(profile.exp));
  return `Nível ${level} · ${left} pontos para o nível ${level + 1}${urgent ? ', e uma meta urgente exige atenção.' : ''}`;
}

export function incompleteText(names: readonly RecordName[]): string {
  return `Registros incompletos: ${names.join(', ')}. Quillmark segue tentando.`;
}

/** The sync button's tooltip: a failure since the last sync that worked wins over the load time. */
export function syncTooltip(time: string | null, failedAt: string | null = null): string {
  if (failedAt) return `Falha ao sincronizar às ${failedAt}`;
  return time ? `Sincronizado às ${time}` : 'Sincronizar com o Trello';
}

export function automationsKicker(count: number): string {
  return `AUTOMAÇÕES · ${count} AUTOMAÇÕES`;
}
