import type { Quest } from './gameRecords';
import type { HuntCard } from './hunts';
import { chooseNextStep, earliestOverdue, urgentQuest } from './nextStep';

const NOW = new Date(2026, 2, 10, 12, 0).getTime();
const iso = (month: number, day: number, hour = 9) => new Date(2026, month - 1, day, hour).toISOString();

const quest = (over: Partial<Quest>): Quest => ({ id: 'q', title: 'Meta', quest_type: 'DAILY', ...over });
const card = (over: Partial<HuntCard>): HuntCard => ({ id: 'c', name: 'Tarefa', ...over });

describe('urgentQuest', () => {
  it('is the first EMERGENCY quest among the active ones', () => {
    const quests = [quest({ id: '1' }), quest({ id: '2', quest_type: 'EMERGENCY' }), quest({ id: '3', quest_type: 'EMERGENCY' })];
    expect(urgentQuest(quests)?.id).toBe('2');
    expect(urgentQuest([quest({ quest_type: 'BOSS' })])).toBeNull();
    expect(urgentQuest([])).toBeNull();
  });
});

describe('chooseNextStep with an urgent quest', () => {
  const doing = { doing: [card({ id: 'd1', name: '(5) Revisar' })], to_do: [] };

  it('proposes the quest over any doing card, with no card to start on', () => {
    const step = chooseNextStep(quest({ quest_type: 'EMERGENCY', title: 'Entregar relatório', reward_exp: 150, penalty: { exp: 60 } }), doing, NOW);
    expect(step).toMatchObject({ kind: 'quest', title: 'Entregar relatório', tag: 'EMERGÊNCIA', reward: 150, failureCost: 60, card: null, difficulty: null });
  });

  const reasons: [Partial<Quest>, string][] = [
    [{ objective: 'Enviar o PDF' }, 'Enviar o PDF'],
    [{ objective: 'Enviar o PDF', expired: true, deadline: iso(3, 5) }, 'Enviar o PDF Prazo venceu em 05/03.'],
    [{ expired: true, deadline: iso(3, 5) }, 'Prazo venceu em 05/03.'],
    [{ expired: false, deadline: iso(3, 5) }, 'Quillmark a marcou como urgente.'],
    [{ expired: true, deadline: '' }, 'Quillmark a marcou como urgente.'],
    [{ expired: true, deadline: 'amanhã' }, 'Quillmark a marcou como urgente.'],
    [{}, 'Quillmark a marcou como urgente.'],
  ];
  it.each(reasons)('reason of %j', (over, reason) => {
    expect(chooseNextStep(quest({ quest_type: 'EMERGENCY', ...over }), null, NOW)?.reason).toBe(reason);
  });

  const costs: [Quest['penalty'], number | null, number][] = [
    [{ exp: 60 }, 60, 0],
    [{ exp: 0 }, 0, 0],
    [{ gold: 3 }, null, 0],
    [null, null, 0],
    [{ exp: '60' }, null, 0],
  ];
  it.each(costs)('failure cost of %j', (penalty, cost, reward) => {
    const step = chooseNextStep(quest({ quest_type: 'EMERGENCY', penalty }), null, NOW);
    expect(step?.failureCost).toBe(cost);
    expect(step?.reward).toBe(reward);
  });
});

describe('chooseNextStep from the doing cards', () => {
  const cases: [string, HuntCard[], string, string][] = [
    [
      'the earliest overdue card wins',
      [
        card({ id: 'a', name: 'Sem prazo' }),
        card({ id: 'b', name: 'Atrasada ontem', due: iso(3, 9) }),
        card({ id: 'c', name: 'Atrasada há dias', due: iso(3, 2) }),
        card({ id: 'd', name: 'Futura', due: iso(3, 20) }),
      ],
      'c',
      'Prazo venceu em 02/03.',
    ],
    [
      'a due marked complete is not overdue',
      [card({ id: 'a', name: 'Primeira', minutes_logged: 25 }), card({ id: 'b', name: 'Entregue', due: iso(3, 1), dueComplete: true })],
      'a',
      'Em Doing · 25min já investidos.',
    ],
    ['an unreadable due is not overdue', [card({ id: 'a', name: 'Primeira' }), card({ id: 'b', due: 'ontem' })], 'a', 'Em andamento. Retome de onde parou.'],
    ['a future due is not overdue', [card({ id: 'a' }), card({ id: 'b', due: iso(3, 11) })], 'a', 'Em andamento. Retome de onde parou.'],
    ['no logged minutes', [card({ id: 'a', minutes_logged: 0 })], 'a', 'Em andamento. Retome de onde parou.'],
  ];
  it.each(cases)('%s', (_name, doing, id, reason) => {
    const step = chooseNextStep(null, { doing, to_do: [card({ id: 'todo' })] }, NOW);
    expect(step?.card?.id).toBe(id);
    expect(step?.reason).toBe(reason);
    expect(step).toMatchObject({ kind: 'card', tag: 'EM DOING', reward: 0, failureCost: null });
  });

  it('cleans the title and reads its difficulty', () => {
    const step = chooseNextStep(null, { doing: [card({ name: '(8) Lista de física [25 min]' })] }, NOW);
    expect(step).toMatchObject({ title: 'Lista de física', difficulty: 8 });
    expect(chooseNextStep(null, { doing: [card({ name: 'Lista' })] }, NOW)?.difficulty).toBeNull();
  });

  it('has no next step without doing cards', () => {
    expect(chooseNextStep(null, { doing: [], to_do: [card({})] }, NOW)).toBeNull();
    expect(chooseNextStep(null, {}, NOW)).toBeNull();
    expect(chooseNextStep(null, null, NOW)).toBeNull();
  });

  it('counts a due exactly now as not yet overdue', () => {
    expect(earliestOverdue([card({ due: new Date(NOW).toISOString() })], NOW)).toBeNull();
  });
});
