// The automations tab's messages and dialog lines, built from the service's answers. No React.
import { num } from './gameLabels';
import type { InvokeAllAnswer, MissionOutcome, ResolveMissionsAnswer } from './gameRecords';
import type { MissionEntry } from './automationSummary';

export interface PanelMessage {
  kind: 'ok' | 'err';
  text: string;
}

const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);

/** "3 automações ativadas." for a count of activated automations. */
export function activatedText(count: number): string {
  return `${count}${plural(count, ' automação', ' automações')}${plural(count, ' ativada', ' ativadas')}.`;
}

/** The message of a bulk activation; with `promotions`, the promoted ones win over the count. */
export function invokeAllText(answer: InvokeAllAnswer | null | undefined, promotions: boolean): string {
  const promoted = promotions ? (answer?.shadows ?? []).filter((s) => s?.promoted_to) : [];
  if (promoted.length > 0) {
    return `👑 ${promoted.map((s) => `${s.name ?? ''} ascendeu ao rank ${s.promoted_to}`).join(' · ')}`;
  }
  const invoked = num(answer?.invoked);
  if (invoked <= 0) return 'Nenhuma automação ociosa para ativar.';
  const loyalty = num(answer?.loyalty_gained);
  const base = activatedText(invoked).slice(0, -1);
  return `${base}${loyalty !== 0 ? ` (+${loyalty} lealdade)` : ''}.`;
}

/** "Revisor → reconhecimento (2h)." */
export function deployedText(name: string, entry: MissionEntry): string {
  return `${name} → ${entry.label.toLowerCase()} (${entry.hours}h).`;
}

/** The message of a bulk deploy from the counts deployed (D) and failed (F). */
export function deployBulkMessage(deployed: number, failed: number): PanelMessage {
  if (deployed > 0) {
    const text =
      `${deployed}${plural(deployed, ' missão', ' missões')} enviada${deployed > 1 ? 's' : ''}` +
      (failed > 0 ? `, ${failed} falha${failed > 1 ? 's' : ''}` : '') +
      '.';
    return { kind: failed > 0 ? 'err' : 'ok', text };
  }
  return { kind: 'err', text: failed > 0 ? 'Nenhuma missão enviada: automações indisponíveis.' : 'Nenhuma missão enviada.' };
}

/** "2 missões aguardam coleta" */
export function awaitingText(count: number): string {
  return `${count}${plural(count, ' missão', ' missões')} aguarda${count > 1 ? 'm' : ''} coleta`;
}

/** The summary line of a collection's result. */
export function collectedText(result: ResolveMissionsAnswer): string {
  const outcomes = result.outcomes ?? [];
  const failures = outcomes.filter((o) => o?.success === false).length;
  if (failures > 0) {
    const successes = outcomes.length - failures;
    return `${successes} sucesso${successes === 1 ? '' : 's'}, ${failures} falha${failures === 1 ? '' : 's'}. Recompensas distribuídas.`;
  }
  const count = num(result.resolved_count);
  return `${count}${plural(count, ' missão', ' missões')} concluída${count === 1 ? '' : 's'}. Recompensas distribuídas.`;
}

const REWARD_NAMES: Record<string, string> = { shadow_xp: 'XP', exp_bonus: 'EXP' };

/** The rewards of one outcome worth showing: "+30 XP · +12 EXP · +5 gold" (never `item_chance`). */
export function rewardsLine(rewards: MissionOutcome['rewards']): string {
  return Object.entries(rewards ?? {})
    .filter(([name, value]) => name !== 'item_chance' && typeof value === 'number' && Number.isFinite(value) && value > 0)
    .map(([name, value]) => `+${value} ${REWARD_NAMES[name] ?? name}`)
    .join(' · ');
}
