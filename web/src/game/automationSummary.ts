// Automations and their missions as both views read them: the state of each automation from its
// running mission, the mission catalogue, the status lines, and the overview's three strongest.
// No React.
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

/** Whole hours ("1h ") and minutes ("5m") until `completes_at`, never below zero. */
export function timeLeftText(completesAt: string | null | undefined, now: number): string {
  const at = completesAt ? Date.parse(completesAt) : NaN;
  const left = Number.isNaN(at) ? 0 : Math.max(0, at - now);
  const hours = Math.floor(left / 3_600_000);
  const minutes = Math.floor((left % 3_600_000) / 60_000);
  return `${hours > 0 ? `${hours}h ` : ''}${minutes}m`;
}

function missionLine(state: MissionState, mission: Mission | null | undefined, now: number): string | null {
  if (!mission) return null;
  if (state === 'MISSION') return `${missionLabel(mission.mission_type)} · retorna em ${timeLeftText(mission.completes_at, now)}`;
  if (state === 'READY') return `${missionLabel(mission.mission_type)} concluída · aguardando coleta`;
  return null;
}

/** The overview's line under an automation's name: where its mission stands, or its loyalty. */
export function shadowStatusLine(shadow: Shadow, mission: Mission | null | undefined, now: number): string {
  return missionLine(missionState(mission, now), mission, now) ?? `Lealdade ${num(shadow.loyalty_level, 1)}`;
}

/** The automations tab's status line: where its mission stands, or where the automation came from. */
export function missionStatusText(shadow: Shadow, mission: Mission | null | undefined, now: number): string {
  const line = missionLine(missionState(mission, now), mission, now);
  if (line !== null) return line;
  if (shadow.source_card_name) return `Nascida de “${shadow.source_card_name}”`;
  return shadow.shadow_type || 'Origem desconhecida';
}

export type MissionKey = 'RESOURCE_GATHER' | 'RECON' | 'DEFENSE' | 'TRAINING';

export interface MissionEntry {
  key: MissionKey;
  label: string;
  hours: number;
  difficulty: number;
  description: string;
}

/** The missions an automation can be sent on, in the chooser's order. */
export const MISSION_CATALOGUE: readonly MissionEntry[] = [
  { key: 'RESOURCE_GATHER', label: 'Coleta', hours: 4, difficulty: 2, description: 'Ouro + chance de item. Risco baixo.' },
  { key: 'RECON', label: 'Reconhecimento', hours: 2, difficulty: 1, description: 'Intel + bônus de pontos. Volta rápido.' },
  { key: 'DEFENSE', label: 'Defesa', hours: 6, difficulty: 4, description: 'Ouro pesado + reputação. Maior risco.' },
  { key: 'TRAINING', label: 'Treinamento', hours: 3, difficulty: 2, description: 'XP direto para a automação. Sem itens.' },
];

export interface ShadowView {
  shadow: Shadow;
  mission: Mission | undefined;
  state: MissionState;
}

export interface ArmyView {
  views: ShadowView[];
  idle: Shadow[];
  ready: ShadowView[];
  counts: Record<MissionState, number>;
}

/** Every automation with its running mission and state at `now`, and the counts by state. */
export function armyView(shadows: readonly Shadow[], missions: readonly Mission[], now: number): ArmyView {
  const running = runningMissions(missions);
  const counts: Record<MissionState, number> = { IDLE: 0, READY: 0, MISSION: 0 };
  const views = shadows.map((shadow) => {
    const mission = running.get(String(shadow.id));
    const state = missionState(mission, now);
    counts[state] += 1;
    return { shadow, mission, state };
  });
  return {
    views,
    idle: views.filter((v) => v.state === 'IDLE').map((v) => v.shadow),
    ready: views.filter((v) => v.state === 'READY'),
    counts,
  };
}
