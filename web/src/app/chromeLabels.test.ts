import { accountInitial, accountShortName } from './accountLabels';
import { countOpenCards, reviewsDueToday } from './navCounters';
import { isInMoreSheet, moreItems, navSections } from './navigation';

describe('countOpenCards', () => {
  const column = (name: unknown, cards: number) => ({ name, cards: Array.from({ length: cards }, (_, i) => ({ id: String(i) })) });
  test.each([
    ['no answer', null, 0],
    ['no columns', {}, 0],
    ['columns not a list', { columns: 'x' }, 0],
    ['every column but Done', { columns: [column('To Do', 3), column('Doing', 2), column('Done', 9)] }, 5],
    ['done in any case, with other words', { columns: [column('DONE this week', 4), column('done', 1), column('Backlog', 2)] }, 2],
    ['a name that merely contains done', { columns: [column('Abandoned', 3)] }, 0],
    ['a column without a name counts', { columns: [column(undefined, 2)] }, 2],
    ['a column without cards', { columns: [{ name: 'To Do' }] }, 0],
  ])('%s', (_label, board, expected) => {
    expect(countOpenCards(board)).toBe(expected);
  });
});

describe('reviewsDueToday', () => {
  test.each([
    [{ due_today: 4 }, 4],
    [{ due_today: 0 }, 0],
    [{}, null],
    [{ due_today: '4' }, null],
    [null, null],
  ])('%j → %j', (stats, expected) => {
    expect(reviewsDueToday(stats)).toBe(expected);
  });
});

describe('account chip labels', () => {
  test.each([
    [{ name: 'Ana Souza', email: 'ana@x.br' }, 'Ana', 'A'],
    [{ name: '  bia  ', email: 'b@x.br' }, 'bia', 'B'],
    [{ name: '', email: 'carla@exemplo.com.br' }, 'carla@exemplo.com.br', 'C'],
    [{ name: '   ', email: 'davi@x.br' }, 'davi@x.br', 'D'],
    [{ name: 'élise', email: '' }, 'élise', 'É'],
    [{ name: '', email: '' }, 'Você', 'C'],
    [null, 'Você', 'C'],
  ])('%j → %j, %j', (user, short, initial) => {
    expect(accountShortName(user)).toBe(short);
    expect(accountInitial(user)).toBe(initial);
  });
});

describe('navigation for staff and others', () => {
  test.each([
    [false, ['ROTINA', 'APRENDIZADO', 'ARQUIVO'], ['papers', 'wishes', 'notes', 'memories', 'analytics', 'integrations', '__logout']],
    [true, ['ROTINA', 'APRENDIZADO', 'ARQUIVO', 'ADMINISTRAÇÃO'], ['papers', 'wishes', 'notes', 'memories', 'analytics', 'integrations', '__logout', 'admin']],
  ])('admin access %s', (admin, sections, sheet) => {
    expect(navSections(admin).map((s) => s.label)).toEqual(sections);
    expect(moreItems(admin).map((i) => i.key)).toEqual(sheet);
  });

  test.each([
    ['notes', false, true],
    ['integrations', false, true],
    ['admin', true, true],
    ['admin', false, false],
    ['game', true, false],
    ['study', false, false],
    ['__logout', false, false],
  ])('page %s (staff %s) is in the sheet: %s', (page, admin, inSheet) => {
    expect(isInMoreSheet(page, admin)).toBe(inSheet);
  });
});
