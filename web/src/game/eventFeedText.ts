// The activity feed's words and colour for one stream event. No React.
import type { LiveEvent } from '../core/eventStream';

type Metadata = Record<string, unknown>;

function text(value: unknown): string | null {
  if (typeof value === 'string' && value !== '') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return null;
}

/** The first member of `keys` that holds a text (or a number), else null. */
function firstOf(metadata: Metadata, ...keys: string[]): string | null {
  for (const key of keys) {
    const value = text(metadata[key]);
    if (value !== null) return value;
  }
  return null;
}

/** The name an event is about: `name`, else `card_name`, else `title`, else `shadow_name`, else "". */
export function eventName(metadata: Metadata | null | undefined): string {
  return firstOf(metadata ?? {}, 'name', 'card_name', 'title', 'shadow_name') ?? '';
}

/** The event's type and event joined with a period ("CARD.MOVED"). */
export function fullEventName(event: Pick<LiveEvent, 'event_type' | 'event'>): string {
  return `${event.event_type}.${event.event}`;
}

const failed = (metadata: Metadata) => metadata.success === false;

export function eventFeedText(event: LiveEvent): string {
  const metadata: Metadata = event.metadata ?? {};
  const name = eventName(metadata);
  switch (fullEventName(event)) {
    case 'CARD.COMPLETED':
      return `Tarefa “${name}” concluído`;
    case 'CARD.CREATED':
      return `Nova tarefa: “${name}”`;
    case 'CARD.MOVED':
      return `Tarefa “${name}” moveu de lista`;
    case 'SHADOW.EXTRACTED':
      return `Nova automação disponível: ${name}`;
    case 'SHADOW.PROMOTED':
      return `${name} ascendeu ao rank ${firstOf(metadata, 'to_rank') ?? '?'}`;
    case 'SHADOW.BULK_INVOKED':
      return `${firstOf(metadata, 'invoked') ?? ''} automações ativadas`;
    case 'MISSION.RESOLVED':
      return `${name || 'Automação'}${failed(metadata) ? ' falhou na missão' : ' retornou de missão'}`;
    case 'MISSION.DEPLOYED':
      return `${name || 'Automação'} partiu em missão`;
    case 'INVENTORY.ITEM_OBTAINED': {
      const rarity = firstOf(metadata, 'rarity');
      return `Item: ${name}${rarity !== null ? ` (${rarity})` : ''}`;
    }
    case 'LEVEL.UP':
      return `Nível ${firstOf(metadata, 'to', 'level') ?? ''} alcançado`;
    case 'RANK.UP':
      return `Ascensão ao rank ${firstOf(metadata, 'to_rank', 'rank') ?? '?'}`;
    case 'CLASS.UP':
      return `Nova classe: ${firstOf(metadata, 'to_class', 'player_class') ?? '?'}`;
    case 'PENALTY.APPLIED':
      return `Penalidade aplicada: ${firstOf(metadata, 'penalty_type') ?? ''}`;
    case 'POMODORO.COMPLETED':
      return `Sessão de foco de ${firstOf(metadata, 'logged_minutes') ?? '?'}min concluída`;
    case 'QUEST.COMPLETED':
      return `Meta concluída: “${name}”`;
    case 'QUEST.CREATED':
      return `Nova meta: “${name}”`;
    case 'DAILY.PENALTY':
      return 'Sobrevivência falhou: VIT sofreu dano';
    default:
      return `${event.event_type} · ${event.event}`;
  }
}

const ACCENT = 'var(--color-accent-400)';
const GOLD = 'var(--gold)';
const OK = 'var(--ok)';
const BAD = 'var(--bad)';
const WARN = 'var(--warn)';
const NEUTRAL = 'var(--color-neutral-400)';

const TYPE_COLOURS: Record<string, string> = {
  EXP: ACCENT,
  LEVEL: ACCENT,
  CLASS: ACCENT,
  CARD: ACCENT,
  QUEST: ACCENT,
  POMODORO: ACCENT,
  SPRINT: ACCENT,
  RANK: GOLD,
  INVENTORY: GOLD,
  ECONOMY: GOLD,
  SHADOW: OK,
  MISSION: OK,
  PENALTY: BAD,
  DAILY: WARN,
  STAMINA: WARN,
};

export function eventFeedColour(event: LiveEvent): string {
  if (fullEventName(event) === 'MISSION.RESOLVED' && failed(event.metadata ?? {})) return BAD;
  return TYPE_COLOURS[event.event_type] ?? NEUTRAL;
}
