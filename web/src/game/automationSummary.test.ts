import { armyView, missionLabel, missionState, missionStatusText, runningMissions, shadowStatusLine, topShadows } from './automationSummary';
import type { Mission, Shadow } from './gameRecords';

const NOW = Date.parse('2026-03-10T12:00:00Z');
const at = (minutes: number) => new Date(NOW + minutes * 60_000).toISOString();
const shadow = (over: Partial<Shadow>): Shadow => ({ id: 's', name: 'Revisor', ...over });
const running = (over: Partial<Mission> = {}): Mission => ({ shadow_id: 's', status: 'RUNNING', mission_type: 'RECON', completes_at: at(95), ...over });

describe('missionState', () => {
  const cases: [Mission | null, string][] = [
    [null, 'IDLE'],
    [running({ status: 'DONE' }), 'IDLE'],
    [running({ completes_at: at(1) }), 'MISSION'],
    [running({ completes_at: at(0) }), 'READY'],
    [running({ completes_at: at(-30) }), 'READY'],
  ];
  it.each(cases)('%j → %s', (mission, state) => {
    expect(missionState(mission, NOW)).toBe(state);
  });
});

describe('shadowStatusLine', () => {
  const cases: [Mission | null, Partial<Shadow>, string][] = [
    [running({ completes_at: at(95) }), {}, 'Reconhecimento · retorna em 1h 35m'],
    [running({ completes_at: at(35), mission_type: 'RESOURCE_GATHER' }), {}, 'Coleta · retorna em 35m'],
    [running({ completes_at: at(-5), mission_type: 'DEFENSE' }), {}, 'Defesa concluída · aguardando coleta'],
    [running({ completes_at: at(10), mission_type: 'UNKNOWN' }), {}, 'Missão · retorna em 10m'],
    [running({ completes_at: at(10), mission_type: 'COMBAT' }), {}, 'Combate · retorna em 10m'],
    [null, { loyalty_level: 4 }, 'Lealdade 4'],
    [null, {}, 'Lealdade 1'],
  ];
  it.each(cases)('%j', (mission, over, line) => {
    expect(shadowStatusLine(shadow(over), mission, NOW)).toBe(line);
  });

  it('labels the training mission', () => {
    expect(missionLabel('TRAINING')).toBe('Treinamento');
    expect(missionLabel(null)).toBe('Missão');
  });
});

describe('topShadows', () => {
  it('orders by rank, then loyalty, and keeps three', () => {
    const list = [
      shadow({ id: 'e', rank: 'E', loyalty_level: 9 }),
      shadow({ id: 'x', rank: '?' }),
      shadow({ id: 'b1', rank: 'B', loyalty_level: 2 }),
      shadow({ id: 's', rank: 'S' }),
      shadow({ id: 'b2', rank: 'B', loyalty_level: 5 }),
    ];
    expect(topShadows(list).map((s) => s.id)).toEqual(['s', 'b2', 'b1']);
    expect(topShadows(list, 10).map((s) => s.id)).toEqual(['s', 'b2', 'b1', 'e', 'x']);
  });

  it('indexes running missions by automation, the later one winning', () => {
    const map = runningMissions([running({ shadow_id: 1, mission_type: 'RECON' }), running({ shadow_id: 1, mission_type: 'DEFENSE' }), running({ shadow_id: 2, status: 'DONE' })]);
    expect(map.get('1')?.mission_type).toBe('DEFENSE');
    expect(map.has('2')).toBe(false);
  });
});

describe('missionStatusText', () => {
  const cases: [string, Mission | null, Partial<Shadow>, string][] = [
    ['running past due is ready', running({ completes_at: at(-1), mission_type: 'TRAINING' }), {}, 'Treinamento concluída · aguardando coleta'],
    ['an hour and five minutes left', running({ completes_at: at(65.5) }), {}, 'Reconhecimento · retorna em 1h 5m'],
    ['under an hour shows minutes only', running({ completes_at: at(0.5) }), {}, 'Reconhecimento · retorna em 0m'],
    ['a mission no longer running is idle', running({ status: 'COMPLETED', completes_at: at(30) }), { source_card_name: 'Prova' }, 'Nascida de “Prova”'],
    ['without a source card, its type', null, { source_card_name: '', shadow_type: 'REVISOR' }, 'REVISOR'],
    ['with neither', null, { source_card_name: null, shadow_type: '' }, 'Origem desconhecida'],
  ];
  it.each(cases)('%s', (_name, mission, over, line) => {
    expect(missionStatusText(shadow(over), mission, NOW)).toBe(line);
  });
});

describe('armyView', () => {
  it('counts each automation once, by the state of its latest running mission', () => {
    const shadows = [shadow({ id: 1 }), shadow({ id: 'b' }), shadow({ id: 'c' })];
    const missions = [
      running({ shadow_id: 1, completes_at: at(-10) }),
      running({ shadow_id: 1, completes_at: at(40) }),
      running({ shadow_id: 'c', completes_at: at(-1) }),
      running({ shadow_id: 'b', status: 'FAILED' }),
    ];
    const army = armyView(shadows, missions, NOW);
    expect(army.counts).toEqual({ IDLE: 1, MISSION: 1, READY: 1 });
    expect(army.idle.map((s) => s.id)).toEqual(['b']);
    expect(army.ready.map((v) => v.shadow.id)).toEqual(['c']);
  });
});
