// Automations as the overview tab summarises them: the three strongest, each with the state of
// its running mission. No React.
import { num } from './gameLabels';
import type { Mission, Shadow } from './gameRecords';

export type MissionState = 'IDLE' | 'READY' | 'MISSION';

export const MISSION_STATES: Record<MissionState, { label: string; chip: string }> = {
  IDLE: { label: 'Ociosa', chip: 'n-chip' },
  READY: { label: 'Pronta', chip: 'n-chip n-chip-ok' },
  MISSION: { label: 'Em missão', chip: 'n-chip n-chip-info' },
};

const MISSION_LABELS: Record<string, string> = {
  RESOURCE_GATHER: 'Coleta',
  RECON: 'Reconhecimento',
  DEFENSE: 'Defesa',
  TRAINING: 'Treinamento',
  SCOUT: 'Reconhecimento',
  COMBAT: 'Combate',
};

export function missionLabel(type: string | null | undefined): string {
  return (type && MISSION_LABELS[type]) || 'Missão';
}

/** The state of an automation given its running mission (or none), at `now`. */
export function missionState(mission: Mission | null | undefined, now: number): MissionState {
  if (!mission || mission.status !== 'RUNNING') return 'IDLE';
  const at = mission.completes_at ? Date.parse(mission.completes_at) : NaN;
  return !Number.isNaN(at) && at <= now ? 'READY' : 'MISSION';
}

/** The running missions by automation id; a later one in the list wins. */
export function runningMissions(missions: readonly Mission[]): Map<string, Mission> {
  const byShadow = new Map<string, Mission>();
  for (const mission of missions) {
    if (mission.status === 'RUNNING') byShadow.set(String(mission.shadow_id), mission);
  }
  return byShadow;
}

const RANK_ORDER: Record<string, number> = { S: 5, A: 4, B: 3, C: 2, D: 1, E: 0 };
const rankValue = (rank: string | null | undefined) => (rank && rank in RANK_ORDER ? RANK_ORDER[rank] : -1);

/** The three strongest automations: rank descending, then loyalty descending. */
export function topShadows(shadows: readonly Shadow[], count = 3): Shadow[] {
  return [...shadows]
    .sort((a, b) => rankValue(b.rank) - rankValue(a.rank) || num(b.loyalty_level) - num(a.loyalty_level))
    .slice(0, count);
}

/** The line under an automation's name: where its mission stands, or its loyalty. */
export function shadowStatusLine(shadow: Shadow, mission: Mission | null | undefined, now: number): string {
  const state = missionState(mission, now);
  if (state === 'MISSION' && mission?.completes_at) {
    const left = Math.max(0, Date.parse(mission.completes_at) - now);
    const hours = Math.floor(left / 3_600_000);
    const minutes = Math.floor((left % 3_600_000) / 60_000);
    return `${missionLabel(mission.mission_type)} · retorna em ${hours > 0 ? `${hours}h ` : ''}${minutes}m`;
  }
  if (state === 'READY' && mission) return `${missionLabel(mission.mission_type)} concluída · aguardando coleta`;
  return `Lealdade ${num(shadow.loyalty_level, 1)}`;
}
