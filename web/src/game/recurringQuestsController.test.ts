import { fakeApi } from '../test/fakeApi';
import { makeRecurring, makeSuggestion } from '../test/gameRecords';
import { DELETE_QUESTION, RecurringQuestsController, type RecurringApi } from './recurringQuestsController';

const input = { goal: '  Estudar Python  ', context: 'à noite', duration: 30 };

function setUp(confirmed = true) {
  fakeApi.reset();
  const confirm = vi.fn().mockResolvedValue(confirmed);
  const controller = new RecurringQuestsController({ api: fakeApi.api as unknown as RecurringApi, confirm });
  return { controller, confirm, state: () => controller.getState() };
}

describe('suggestions', () => {
  it('an empty goal sends nothing', async () => {
    const { controller, state } = setUp();
    expect(await controller.generate({ ...input, goal: '   ' })).toBe(false);
    expect(state().error).toBe('Digite um objetivo');
    expect(fakeApi.calls).toEqual([]);
  });

  it('generates from the trimmed goal, once for a double press, and clears the error', async () => {
    const { controller, state } = setUp();
    await controller.generate({ ...input, goal: '' });
    const held = fakeApi.hold('suggestRecurringQuests');
    const first = controller.generate(input);
    void controller.generate(input);
    expect(state()).toMatchObject({ generating: true, error: null });
    held.resolve({ suggestions: [makeSuggestion()] });
    expect(await first).toBe(true);
    expect(fakeApi.callsOf('suggestRecurringQuests')).toEqual([['Estudar Python', 'à noite', 30]]);
    expect(state().suggestions).toHaveLength(1);
  });

  it.each([
    [new Error('modelo indisponível'), 'modelo indisponível'],
    [{}, 'Falha ao gerar sugestões'],
  ])('a failure of %j shows %s', async (failure, text) => {
    const { controller, state } = setUp();
    fakeApi.fail('suggestRecurringQuests', failure);
    expect(await controller.generate(input)).toBe(false);
    expect(state()).toMatchObject({ error: text, generating: false });
  });

  it('refining sends every shown suggestion with the feedback and replaces them all', async () => {
    const { controller, state } = setUp();
    const shown = [makeSuggestion({ title: 'A' }), makeSuggestion({ title: 'B' })];
    fakeApi.answerOnce('suggestRecurringQuests', { suggestions: shown });
    await controller.generate(input);
    controller.openRefine(shown[1]);
    expect(await controller.refine(input, '  ')).toBe(false);
    expect(state().error).toBe('Digite um feedback');
    fakeApi.answer('refineRecurringQuests', { suggestions: [makeSuggestion({ title: 'C' })] });
    expect(await controller.refine(input, ' mais curto ')).toBe(true);
    expect(fakeApi.callsOf('refineRecurringQuests')).toEqual([['Estudar Python', 'à noite', 30, shown, 'mais curto']]);
    expect(state().suggestions.map((s) => s.title)).toEqual(['C']);
    expect(state()).toMatchObject({ refineFor: null, refining: false, error: null });
  });

  it('a failed refinement keeps the dialog and the suggestions', async () => {
    const { controller, state } = setUp();
    const shown = [makeSuggestion()];
    fakeApi.answerOnce('suggestRecurringQuests', { suggestions: shown });
    await controller.generate(input);
    controller.openRefine(shown[0]);
    fakeApi.fail('refineRecurringQuests', {});
    expect(await controller.refine(input, 'outra')).toBe(false);
    expect(state()).toMatchObject({ error: 'Falha ao refinar sugestões', refineFor: shown[0], suggestions: shown });
  });

  it('approving creates the suggestion as it came, removes it and reloads every status', async () => {
    const { controller, state } = setUp();
    const [a, b] = [makeSuggestion({ title: 'A' }), makeSuggestion({ title: 'B' })];
    fakeApi.answerOnce('suggestRecurringQuests', { suggestions: [a, b] });
    await controller.generate(input);
    const list = [makeRecurring({ id: 'r1' }), makeRecurring({ id: 'r2', status: 'PAUSED' })];
    fakeApi.answer('listRecurringQuests', list);
    const held = fakeApi.hold('createRecurringQuest');
    const first = controller.approve(a);
    void controller.approve(b);
    held.resolve({});
    await first;
    expect(fakeApi.callsOf('createRecurringQuest')).toEqual([[a]]);
    expect(fakeApi.callsOf('listRecurringQuests')).toEqual([[]]);
    expect(state().suggestions).toEqual([b]);
    expect(state().list).toEqual(list);
  });
});

describe('status and deletion', () => {
  it.each([
    ['updateRecurringQuest', 'Falha ao atualizar'],
    ['deleteRecurringQuest', 'Falha ao deletar'],
  ])('a failure of %s shows its fallback text', async (name, text) => {
    const { controller, state } = setUp();
    fakeApi.fail(name, {});
    if (name === 'updateRecurringQuest') await controller.updateStatus('r1', 'PAUSED');
    else await controller.remove('r1');
    expect(state().error).toBe(text);
  });

  it('updates with the status as the body, then reloads', async () => {
    const { controller } = setUp();
    await controller.updateStatus('r1', 'PAUSED');
    expect(fakeApi.names()).toEqual(['updateRecurringQuest', 'listRecurringQuests']);
    expect(fakeApi.callsOf('updateRecurringQuest')).toEqual([['r1', { status: 'PAUSED' }]]);
  });

  it('deletes only after the destructive confirmation', async () => {
    const declined = setUp(false);
    await declined.controller.remove('r1');
    expect(declined.confirm).toHaveBeenCalledWith(DELETE_QUESTION, { confirmLabel: 'Deletar', destructive: true });
    expect(fakeApi.calls).toEqual([]);
    const accepted = setUp(true);
    await accepted.controller.remove('r1');
    expect(fakeApi.names()).toEqual(['deleteRecurringQuest', 'listRecurringQuests']);
  });

  it('a failed reload shows its message and keeps the list', async () => {
    const { controller, state } = setUp();
    controller.setGiven([makeRecurring()]);
    fakeApi.fail('listRecurringQuests', 503, 'serviço indisponível');
    await controller.updateStatus('rq-1', 'COMPLETED');
    expect(state().error).toBe('serviço indisponível');
    expect(state().list).toHaveLength(1);
  });
});
