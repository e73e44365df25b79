// The one next step the Today page proposes: an emergency quest first, else a card in Doing
// (the earliest overdue one, else the first). No React.
import { cardDifficulty, cleanCardTitle } from './huntHelpers';
import type { HuntCard, HuntCardList } from './hunts';
import { dayMonth, num, questTypeLabel } from './gameLabels';
import type { Quest } from './gameRecords';

export interface NextStep {
  kind: 'quest' | 'card';
  title: string;
  tag: string;
  /** The card's difficulty in points, when its name carries one. */
  difficulty: number | null;
  reason: string;
  /** Points the quest rewards; 0 for cards. */
  reward: number;
  /** Points lost when the quest fails, when it says. */
  failureCost: number | null;
  /** The card the focus session starts on; null for a quest (the picker opens). */
  card: HuntCard | null;
}

export const URGENT_QUEST_REASON = 'Quillmark a marcou como urgente.';
export const DOING_TAG = 'EM DOING';

/** The first active quest of type EMERGENCY, or null. */
export function urgentQuest(quests: readonly Quest[]): Quest | null {
  return quests.find((quest) => quest.quest_type === 'EMERGENCY') ?? null;
}

const overdueText = (due: string | null | undefined) => `Prazo venceu em ${dayMonth(due)}.`;

function questStep(quest: Quest): NextStep {
  const parts: string[] = [];
  if (quest.objective) parts.push(quest.objective);
  if (quest.expired && dayMonth(quest.deadline)) parts.push(overdueText(quest.deadline));
  const cost = quest.penalty?.exp;
  return {
    kind: 'quest',
    title: quest.title ?? '',
    tag: questTypeLabel(quest.quest_type),
    difficulty: null,
    reason: parts.length > 0 ? parts.join(' ') : URGENT_QUEST_REASON,
    reward: num(quest.reward_exp),
    failureCost: typeof cost === 'number' && Number.isFinite(cost) ? cost : null,
    card: null,
  };
}

function dueTime(card: HuntCard): number | null {
  if (!card.due || card.dueComplete) return null;
  const at = Date.parse(card.due);
  return Number.isNaN(at) ? null : at;
}

/** The doing card whose due date passed first, not counting dues marked complete; else null. */
export function earliestOverdue(doing: readonly HuntCard[], now: number): HuntCard | null {
  let chosen: HuntCard | null = null;
  let chosenAt = Infinity;
  for (const card of doing) {
    const at = dueTime(card);
    if (at !== null && at < now && at < chosenAt) {
      chosen = card;
      chosenAt = at;
    }
  }
  return chosen;
}

function cardStep(doing: readonly HuntCard[], now: number): NextStep {
  const overdue = earliestOverdue(doing, now);
  const card = overdue ?? doing[0];
  const minutes = num(card.minutes_logged);
  let reason: string;
  if (overdue) reason = overdueText(card.due);
  else if (minutes > 0) reason = `Em Doing · ${minutes}min já investidos.`;
  else reason = 'Em andamento. Retome de onde parou.';
  return {
    kind: 'card',
    title: cleanCardTitle(card.name),
    tag: DOING_TAG,
    difficulty: cardDifficulty(card.name),
    reason,
    reward: 0,
    failureCost: null,
    card,
  };
}

/** The next step, given the urgent quest (if any) and the focus cards (if fetched). */
export function chooseNextStep(urgent: Quest | null, cards: HuntCardList | null | undefined, now: number = Date.now()): NextStep | null {
  if (urgent) return questStep(urgent);
  const doing = cards?.doing ?? [];
  if (doing.length > 0) return cardStep(doing, now);
  return null;
}
