import type { LiveEvent } from '../core/eventStream';
import { eventFeedColour, eventFeedText, eventName } from './eventFeedText';

const ev = (full: string, metadata: Record<string, unknown> = {}): LiveEvent => {
  const [event_type, event] = full.split('.');
  return { event_type, event, metadata };
};

describe('eventFeedText', () => {
  const cases: [string, Record<string, unknown>, string][] = [
    ['CARD.COMPLETED', { name: 'Lista 2' }, 'Tarefa “Lista 2” concluído'],
    ['CARD.COMPLETED', {}, 'Tarefa “” concluído'],
    ['CARD.CREATED', { card_name: 'Resumo' }, 'Nova tarefa: “Resumo”'],
    ['CARD.MOVED', { title: 'Relatório' }, 'Tarefa “Relatório” moveu de lista'],
    ['SHADOW.EXTRACTED', { shadow_name: 'Revisor' }, 'Nova automação disponível: Revisor'],
    ['SHADOW.PROMOTED', { name: 'Revisor', to_rank: 'B' }, 'Revisor ascendeu ao rank B'],
    ['SHADOW.PROMOTED', { name: 'Revisor' }, 'Revisor ascendeu ao rank ?'],
    ['SHADOW.BULK_INVOKED', { invoked: 3 }, '3 automações ativadas'],
    ['SHADOW.BULK_INVOKED', {}, ' automações ativadas'],
    ['MISSION.RESOLVED', { shadow_name: 'Revisor', success: true }, 'Revisor retornou de missão'],
    ['MISSION.RESOLVED', { shadow_name: 'Revisor', success: false }, 'Revisor falhou na missão'],
    ['MISSION.RESOLVED', {}, 'Automação retornou de missão'],
    ['MISSION.DEPLOYED', { name: 'Revisor' }, 'Revisor partiu em missão'],
    ['MISSION.DEPLOYED', {}, 'Automação partiu em missão'],
    ['INVENTORY.ITEM_OBTAINED', { name: 'Caneta', rarity: 'RARO' }, 'Item: Caneta (RARO)'],
    ['INVENTORY.ITEM_OBTAINED', { name: 'Caneta' }, 'Item: Caneta'],
    ['LEVEL.UP', { to: 8, level: 7 }, 'Nível 8 alcançado'],
    ['LEVEL.UP', { level: 7 }, 'Nível 7 alcançado'],
    ['LEVEL.UP', {}, 'Nível  alcançado'],
    ['RANK.UP', { to_rank: 'C', rank: 'D' }, 'Ascensão ao rank C'],
    ['RANK.UP', { rank: 'D' }, 'Ascensão ao rank D'],
    ['RANK.UP', {}, 'Ascensão ao rank ?'],
    ['CLASS.UP', { to_class: 'HUNTER_C' }, 'Nova classe: HUNTER_C'],
    ['CLASS.UP', { player_class: 'HUNTER_D' }, 'Nova classe: HUNTER_D'],
    ['CLASS.UP', {}, 'Nova classe: ?'],
    ['PENALTY.APPLIED', { penalty_type: 'FADIGA' }, 'Penalidade aplicada: FADIGA'],
    ['PENALTY.APPLIED', {}, 'Penalidade aplicada: '],
    ['POMODORO.COMPLETED', { logged_minutes: 20 }, 'Sessão de foco de 20min concluída'],
    ['POMODORO.COMPLETED', {}, 'Sessão de foco de ?min concluída'],
    ['QUEST.COMPLETED', { title: 'Revisar cartões' }, 'Meta concluída: “Revisar cartões”'],
    ['QUEST.CREATED', { name: 'Ler artigo' }, 'Nova meta: “Ler artigo”'],
    ['DAILY.PENALTY', {}, 'Sobrevivência falhou: VIT sofreu dano'],
    ['CARD.ARCHIVED', { name: 'x' }, 'CARD · ARCHIVED'],
    ['ECONOMY.GOLD', {}, 'ECONOMY · GOLD'],
  ];
  it.each(cases)('%s %j', (full, metadata, expected) => {
    expect(eventFeedText(ev(full, metadata))).toBe(expected);
  });

  it('takes the name from name, card_name, title, shadow_name in that order, skipping empty ones', () => {
    expect(eventName({ name: 'a', card_name: 'b', title: 'c', shadow_name: 'd' })).toBe('a');
    expect(eventName({ name: '', card_name: 'b', title: 'c' })).toBe('b');
    expect(eventName({ title: 'c', shadow_name: 'd' })).toBe('c');
    expect(eventName({ shadow_name: 'd' })).toBe('d');
    expect(eventName({ name: { nested: true } })).toBe('');
    expect(eventName(undefined)).toBe('');
  });

  it('survives an event without metadata', () => {
    expect(eventFeedText({ event_type: 'CARD', event: 'MOVED' } as LiveEvent)).toBe('Tarefa “” moveu de lista');
  });
});

describe('eventFeedColour', () => {
  const cases: [string, Record<string, unknown>, string][] = [
    ['EXP.GAINED', {}, 'var(--color-accent-400)'],
    ['LEVEL.UP', {}, 'var(--color-accent-400)'],
    ['CLASS.UP', {}, 'var(--color-accent-400)'],
    ['CARD.MOVED', {}, 'var(--color-accent-400)'],
    ['QUEST.CREATED', {}, 'var(--color-accent-400)'],
    ['POMODORO.COMPLETED', {}, 'var(--color-accent-400)'],
    ['SPRINT.FINISHED', {}, 'var(--color-accent-400)'],
    ['RANK.UP', {}, 'var(--gold)'],
    ['INVENTORY.ITEM_OBTAINED', {}, 'var(--gold)'],
    ['ECONOMY.GOLD', {}, 'var(--gold)'],
    ['SHADOW.PROMOTED', {}, 'var(--ok)'],
    ['MISSION.RESOLVED', { success: true }, 'var(--ok)'],
    ['MISSION.RESOLVED', {}, 'var(--ok)'],
    ['MISSION.RESOLVED', { success: false }, 'var(--bad)'],
    ['MISSION.DEPLOYED', { success: false }, 'var(--ok)'],
    ['PENALTY.APPLIED', {}, 'var(--bad)'],
    ['DAILY.PENALTY', {}, 'var(--warn)'],
    ['STAMINA.LOW', {}, 'var(--warn)'],
    ['MEMORY.WRITTEN', {}, 'var(--color-neutral-400)'],
  ];
  it.each(cases)('%s %j', (full, metadata, expected) => {
    expect(eventFeedColour(ev(full, metadata))).toBe(expected);
  });
});
