import { MISSION_CATALOGUE } from './automationSummary';
import { awaitingText, collectedText, deployBulkMessage, deployedText, invokeAllText, rewardsLine } from './automationTexts';

describe('invokeAllText', () => {
  const cases: [string, Parameters<typeof invokeAllText>[0], boolean, string][] = [
    ['one activated', { invoked: 1, loyalty_gained: 0, shadows: [] }, true, '1 automação ativada.'],
    ['several with loyalty', { invoked: 3, loyalty_gained: 6, shadows: [] }, true, '3 automações ativadas (+6 lealdade).'],
    ['none idle', { invoked: 0 }, true, 'Nenhuma automação ociosa para ativar.'],
    ['an empty answer', null, true, 'Nenhuma automação ociosa para ativar.'],
    [
      'promotions win over the count',
      { invoked: 3, loyalty_gained: 3, shadows: [{ name: 'Revisor', promoted_to: 'B' }, { name: 'Leitor' }, { name: 'Guia', promoted_to: 'A' }] },
      true,
      '👑 Revisor ascendeu ao rank B · Guia ascendeu ao rank A',
    ],
    ['promotions are left out of a selection', { invoked: 2, loyalty_gained: 2, shadows: [{ name: 'Revisor', promoted_to: 'B' }] }, false, '2 automações ativadas (+2 lealdade).'],
  ];
  it.each(cases)('%s', (_name, answer, promotions, text) => {
    expect(invokeAllText(answer, promotions)).toBe(text);
  });
});

describe('deployBulkMessage', () => {
  const cases: [number, number, string, string][] = [
    [2, 1, 'err', '2 missões enviadas, 1 falha.'],
    [1, 0, 'ok', '1 missão enviada.'],
    [3, 2, 'err', '3 missões enviadas, 2 falhas.'],
    [0, 1, 'err', 'Nenhuma missão enviada: automações indisponíveis.'],
    [0, 0, 'err', 'Nenhuma missão enviada.'],
  ];
  it.each(cases)('%i deployed, %i failed', (deployed, failed, kind, text) => {
    expect(deployBulkMessage(deployed, failed)).toEqual({ kind, text });
  });

  it('names a single deploy by its mission in lower case', () => {
    expect(deployedText('Revisor', MISSION_CATALOGUE[1])).toBe('Revisor → reconhecimento (2h).');
  });
});

describe('collection texts', () => {
  it.each([
    [1, '1 missão aguarda coleta'],
    [3, '3 missões aguardam coleta'],
  ])('%i waiting', (n, text) => expect(awaitingText(n)).toBe(text));

  const results: [string, Parameters<typeof collectedText>[0], string][] = [
    ['one success', { resolved_count: 1, outcomes: [{ shadow_id: 1, success: true }] }, '1 missão concluída. Recompensas distribuídas.'],
    ['none resolved', { resolved_count: 0, outcomes: [] }, '0 missões concluídas. Recompensas distribuídas.'],
    [
      'a failure among them',
      { resolved_count: 3, outcomes: [{ shadow_id: 1, success: true }, { shadow_id: 2, success: false }, { shadow_id: 3, success: true }] },
      '2 sucessos, 1 falha. Recompensas distribuídas.',
    ],
    ['one each', { resolved_count: 2, outcomes: [{ shadow_id: 1, success: true }, { shadow_id: 2, success: false }] }, '1 sucesso, 1 falha. Recompensas distribuídas.'],
  ];
  it.each(results)('%s', (_name, result, text) => expect(collectedText(result)).toBe(text));

  it('lists the rewards above zero with their short names, never the item chance', () => {
    expect(rewardsLine({ shadow_xp: 30, exp_bonus: 12, item_chance: 0.4, gold: 5, silver: 0, note: 'x', bronze: -2 })).toBe('+30 XP · +12 EXP · +5 gold');
    expect(rewardsLine(null)).toBe('');
  });
});
