import { dailyBannerText, timeLeftToday } from './dailyActivity';

const local = (h: number, m: number, s = 0) => new Date(2026, 2, 10, h, m, s).getTime();

describe('timeLeftToday', () => {
  const cases: [number, string][] = [
    [local(22, 30), 'restam 1h 29m'],
    [local(22, 30, 45), 'restam 1h 29m'],
    [local(0, 0), 'restam 23h 59m'],
    [local(23, 59, 30), 'restam 0h 00m'],
    [local(13, 55), 'restam 10h 04m'],
  ];
  it.each(cases)('%s → %s', (now, text) => {
    expect(timeLeftToday(now)).toBe(text);
  });
});

describe('dailyBannerText', () => {
  const NOW = local(22, 30);
  it('waits for the record', () => {
    expect(dailyBannerText(null, 3, NOW)).toEqual({ tone: 'syncing', title: 'Atividade diária: sincronizando…', body: 'Carregando as tarefas de hoje.' });
  });

  it('says the record is unavailable when its read failed, and shows a record it still has', () => {
    expect(dailyBannerText(null, 3, NOW, true)).toEqual({ tone: 'unavailable', title: 'Atividade diária indisponível', body: 'Não foi possível carregar as tarefas de hoje.' });
    expect(dailyBannerText({ target_met: true, cards_completed: 1 }, 3, NOW, true).tone).toBe('met');
  });

  const met: [number | null | undefined, string][] = [
    [1, 'Atividade diária cumprida · 1 tarefa concluída hoje.'],
    [2, 'Atividade diária cumprida · 2 tarefas concluídas hoje.'],
    [0, 'Atividade diária cumprida · 0 tarefas concluídas hoje.'],
    [undefined, 'Atividade diária cumprida · 0 tarefas concluídas hoje.'],
  ];
  it.each(met)('met with %s tasks', (done, title) => {
    expect(dailyBannerText({ target_met: true, cards_completed: done }, 12, NOW)).toEqual({ tone: 'met', title, aside: 'sequência 12d' });
  });

  it('pending counts down and warns of the streak, 0 when missing', () => {
    expect(dailyBannerText({ target_met: false, cards_completed: 0 }, undefined, NOW)).toEqual({
      tone: 'pending',
      title: 'Atividade diária pendente',
      body: 'Conclua uma tarefa até 23:59: a vitalidade diminui e a sequência de 0 dias é reiniciada.',
      aside: 'restam 1h 29m',
    });
    expect(dailyBannerText({ target_met: true }, null, NOW).aside).toBe('sequência 0d');
  });
});
