import {
  ACCENT_GRADIENT,
  barFill,
  classifyReplyLine,
  difficultyColours,
  eventTypeColour,
  formatCount,
  inlinePieces,
  parseReplyBlocks,
  parseTaskLine,
  relativeHours,
  shortenUrl,
  type ReplyBlock,
  type TaskLine,
} from './replyBlocks';

const task = (over: Partial<TaskLine> = {}): TaskLine => ({
  difficulty: 3,
  title: 'Revisar',
  list: 'Hoje',
  due: null,
  ago: null,
  overdue: null,
  ...over,
});
const TASK_A = '- (3) Revisar [Hoje]';
const TASK_B = '- (5) Escrever [Semana]';
const B = task({ difficulty: 5, title: 'Escrever', list: 'Semana' });
const quiz = '{"questions":[]}';

describe('parseReplyBlocks', () => {
  const cases: Array<[string, string, ReplyBlock[]]> = [
    ['a reply with backslash-n instead of line breaks', 'Olá\\nMundo', [{ type: 'text', lines: ['Olá', 'Mundo'] }]],
    [
      'a marked title with a count and a colon before two tasks',
      `🔴 **Atrasadas** (2):\n${TASK_A}\n${TASK_B}`,
      [{ type: 'card_list', title: 'Atrasadas', items: [task(), B] }],
    ],
    [
      'the same title before an ordinary line',
      '🔴 **Atrasadas** (2):\nNada por aqui',
      [{ type: 'text', lines: ['**Atrasadas** (2)', 'Nada por aqui'] }],
    ],
    [
      'a title at the very end',
      'Antes\n⚠️ **Atenção** (1)',
      [{ type: 'text', lines: ['Antes'] }, { type: 'text', lines: ['**Atenção** (1)'] }],
    ],
    [
      'two titles in a row: the second one holds',
      `📋 **Primeiro** (1)\n🟢 **Segundo** (1)\n${TASK_A}`,
      [{ type: 'card_list', title: 'Segundo', items: [task()] }],
    ],
    [
      'tasks split by an empty line make two lists',
      `${TASK_A}\n\n${TASK_B}`,
      [
        { type: 'card_list', title: null, items: [task()] },
        { type: 'text', lines: [''] },
        { type: 'card_list', title: null, items: [B] },
      ],
    ],
    [
      'a title after a list starts a new list',
      `${TASK_A}\n**Depois** (1)\n${TASK_B}`,
      [
        { type: 'card_list', title: null, items: [task()] },
        { type: 'card_list', title: 'Depois', items: [B] },
      ],
    ],
    [
      'a good fence between text',
      `Antes\n\`\`\`a2ui:quiz\n${quiz}\n\`\`\`\nDepois`,
      [
        { type: 'text', lines: ['Antes'] },
        { type: 'a2ui', kind: 'quiz', json: quiz },
        { type: 'text', lines: ['Depois'] },
      ],
    ],
    ['a fence of another kind, indented, with blanks after the word', '  ```a2ui:mapa  \n{}\n  ```  ', [{ type: 'a2ui', kind: 'mapa', json: '{}' }]],
    ['a fence with broken JSON is still a block', '```a2ui:quiz\n{"questions": [\n```', [{ type: 'a2ui', kind: 'quiz', json: '{"questions": [' }]],
    [
      'an unclosed fence shows its lines as text',
      'Antes\n```a2ui:quiz\n{"a": 1}\nfim',
      [{ type: 'text', lines: ['Antes'] }, { type: 'text', lines: ['{"a": 1}', 'fim'] }],
    ],
    ['an ordinary code fence is text', '```js\nx\n```', [{ type: 'text', lines: ['```js', 'x', '```'] }]],
    ['task lines inside a fence stay in it', `\`\`\`a2ui:quiz\n${TASK_A}\n\`\`\``, [{ type: 'a2ui', kind: 'quiz', json: TASK_A }]],
    ['nothing', '', [{ type: 'text', lines: [''] }]],
  ];
  it.each(cases)('%s', (_name, input, expected) => {
    expect(parseReplyBlocks(input)).toEqual(expected);
  });
});

describe('parseTaskLine', () => {
  const cases: Array<[string, string, TaskLine | null]> = [
    [
      'overdue with an ISO date and an hours mark',
      '- (8) Entregar relatório [Trabalho] — venceu 2026-01-05T09:30 (50h atrás)',
      task({ difficulty: 8, title: 'Entregar relatório', list: 'Trabalho', due: '05/01 09:30', ago: 'há 2 dias', overdue: true }),
    ],
    [
      'due ahead with a Brazilian date',
      '• (2) Ligar para Ana [Pessoal] — vence 12/03 18:00 (em 5h)',
      task({ difficulty: 2, title: 'Ligar para Ana', list: 'Pessoal', due: '12/03 18:00', ago: 'em 5h', overdue: false }),
    ],
    ['the id mark is removed first', '- (1) Ler capítulo [Estudo] (ID: 3fa9c2e1)', task({ difficulty: 1, title: 'Ler capítulo', list: 'Estudo' })],
    [
      'no separators, and a due part without a date',
      '-(13)Migrar banco[Backlog]—vence amanhã',
      task({ difficulty: 13, title: 'Migrar banco', list: 'Backlog', overdue: false }),
    ],
    [
      'brackets in the title: the first list name that fits',
      '- (3) Ver [rascunho] de novo [Hoje]',
      task({ title: 'Ver [rascunho] de novo', list: 'Hoje' }),
    ],
    ['a plain bullet', '- Comprar pão', null],
    ['no list name', '- (3) Revisar', null],
    ['something after the list name that is not a due part', '- (3) Revisar [Hoje] e mais', null],
    ['a difficulty that is not a number', '- (x) Revisar [Hoje]', null],
  ];
  it.each(cases)('%s', (_name, line, expected) => {
    expect(parseTaskLine(line)).toEqual(expected);
  });

  it.each([
    [30, false, 'em 1 dia'],
    [23.6, true, 'há 24h'],
    [48, true, 'há 2 dias'],
    [5, false, 'em 5h'],
    [0, true, 'há 0h'],
  ])('relativeHours(%s, %s) is "%s"', (hours, past, text) => {
    expect(relativeHours(hours, past)).toBe(text);
  });
});

describe('classifyReplyLine', () => {
  const cases: Array<[string, string, ReturnType<typeof classifyReplyLine>]> = [
    ['blank', '   ', { kind: 'empty' }],
    ['an id of six hex digits', 'ID: a1B2c3', { kind: 'hidden' }],
    ['an id of five hex digits', 'ID: a1b2c', { kind: 'inline', text: 'ID: a1b2c' }],
    ['six equals signs', '======', { kind: 'rule' }],
    ['mixed rule characters', '══──——__--', { kind: 'rule' }],
    ['five equals signs', '=====', { kind: 'inline', text: '=====' }],
    ['a heading without its colon', '## Resumo da semana:', { kind: 'heading', level: 2, text: 'Resumo da semana' }],
    ['five hashes are text', '##### Demais', { kind: 'inline', text: '##### Demais' }],
    ['a banner', '⚔️ *Missão cumprida* ⚔️', { kind: 'banner', mark: '⚔️', text: 'Missão cumprida' }],
    ['a banner with different marks', '⚔️ *Missão* 🔥', { kind: 'inline', text: '⚔️ *Missão* 🔥' }],
    ['a bold line is not a banner', '**Resumo**', { kind: 'inline', text: '**Resumo**' }],
    ['a bar', 'Vida: `██████░░░░` 60/100 (60%)', { kind: 'bar', label: 'Vida', current: 60, max: 100, percent: 60 }],
    ['a bar with grouped values', 'EXP total: `███░` 1.250/2,000 (62%)', { kind: 'bar', label: 'EXP total', current: 1250, max: 2000, percent: 62 }],
    ['a bar without its percent', 'Vida: `███░` 60/100', { kind: 'inline', text: 'Vida: `███░` 60/100' }],
    ['one chip piece', '⚡ ST: `30`', { kind: 'inline', text: '⚡ ST: `30`' }],
    [
      'two chip pieces',
      '⚡ ST: `30` · 🔥 DIAS: `4`',
      { kind: 'chips', chips: [{ mark: '⚡', letters: 'ST', value: '30' }, { mark: '🔥', letters: 'DIAS', value: '4' }] },
    ],
    ['an event row', '[09:14] CARD.COMPLETED — Revisar artigo', { kind: 'event', time: '09:14', type: 'CARD.COMPLETED', detail: 'Revisar artigo' }],
    ['an event row without detail', '[ontem 21:02] QUEST.CLAIMED', { kind: 'event', time: 'ontem 21:02', type: 'QUEST.CLAIMED', detail: '' }],
    ['an event type without a dot', '[09:14] COMPLETED — x', { kind: 'inline', text: '[09:14] COMPLETED — x' }],
    ['a time too short', '[9h] CARD.DONE', { kind: 'inline', text: '[9h] CARD.DONE' }],
    ['points lost', '-20 EXP — Penalidade por atraso', { kind: 'points', points: -20, rest: 'Penalidade por atraso' }],
    ['no points', '+0 EXP — Nada mudou', { kind: 'points', points: 0, rest: 'Nada mudou' }],
    ['a bullet keeps its mark', '• item da lista', { kind: 'bullet', text: '• item da lista' }],
    ['a dash without a blank is text', '-nada', { kind: 'inline', text: '-nada' }],
  ];
  it.each(cases)('%s', (_name, line, expected) => {
    expect(classifyReplyLine(line)).toEqual(expected);
  });
});

describe('inline marks', () => {
  it('finds the leftmost mark each time', () => {
    expect(inlinePieces('a **b** *c* `d` https://x.org/p?q=1) e')).toEqual([
      { kind: 'text', text: 'a ' },
      { kind: 'bold', text: 'b' },
      { kind: 'text', text: ' ' },
      { kind: 'bold', text: 'c' },
      { kind: 'text', text: ' ' },
      { kind: 'code', text: 'd' },
      { kind: 'text', text: ' ' },
      { kind: 'link', href: 'https://x.org/p?q=1', text: 'x.org/p' },
      { kind: 'text', text: ') e' },
    ]);
  });

  it.each(['javascript:alert(1)', 'ftp://x.org/a', 'data:text/html,<b>x</b>', 'unclosed **bold', 'a * b * c\nd'])('leaves %j as text', (text) => {
    expect(inlinePieces(text).filter((p) => p.kind === 'link')).toEqual([]);
  });

  it.each([
    ['https://example.com/', 'example.com'],
    ['https://example.com/a/b?token=segredo#parte', 'example.com/a/b'],
    // Host and path of 50 characters: the first 40 and an ellipsis.
    [`https://example.com/${'a'.repeat(31)}?q=oculto`, `example.com/${'a'.repeat(28)}…`],
    [`https://example.com/${'a'.repeat(30)}`, `example.com/${'a'.repeat(30)}`],
    ['https://exemplo.com.br/not%C3%ADcias', 'exemplo.com.br/not%C3%ADcias'],
    // Bidirectional and invisible controls stay escaped, written escaped or not.
    ['https://exemplo.com/a%E2%80%AEgpj.exe', 'exemplo.com/a%E2%80%AEgpj.exe'],
    ['https://exemplo.com/a\u202Egpj', 'exemplo.com/a%E2%80%AEgpj'],
    ['https://exemplo.com/x%E2%80%8By', 'exemplo.com/x%E2%80%8By'],
    // The cut counts the path as given: 12 + 36 characters, 6 letters when decoded.
    [`https://example.com/${'%C3%AD'.repeat(6)}`, `example.com/${'%C3%AD'.repeat(4)}%C3%…`],
    [`https://[nao-um-host]/${'b'.repeat(40)}`, `https://[nao-um-host]/${'b'.repeat(18)}…`],
  ])('shortenUrl(%s) is %s', (address, shown) => {
    expect(shortenUrl(address)).toBe(shown);
  });
});

describe('colours', () => {
  it.each([
    ['Vida', 'var(--bad)'],
    ['HP', 'var(--bad)'],
    ['Foco', ACCENT_GRADIENT],
    ['EXP', ACCENT_GRADIENT],
    ['MP', 'var(--mp)'],
    ['Stamina', 'var(--gold)'],
    ['ST', 'var(--gold)'],
    ['Estudo', ACCENT_GRADIENT],
  ])('the bar labelled %s fills with %s', (label, fill) => {
    expect(barFill(label)).toBe(fill);
  });

  it.each([
    [1, 'color-mix(in srgb, var(--ok) 17%, transparent)', 'var(--ok)'],
    [3, 'var(--color-accent-800)', 'var(--color-accent-100)'],
    [8, 'color-mix(in srgb, var(--warn) 24%, transparent)', 'var(--warn)'],
    [21, 'color-mix(in srgb, var(--mp) 24%, transparent)', 'var(--mp)'],
    [4, 'color-mix(in srgb, var(--color-neutral-500) 17%, transparent)', 'var(--color-text)'],
    [40, 'color-mix(in srgb, var(--color-neutral-500) 24%, transparent)', 'var(--color-text)'],
  ])('difficulty %s', (difficulty, background, color) => {
    expect(difficultyColours(difficulty)).toEqual({ background, color });
  });

  it.each([
    ['CARD.COMPLETED', 'var(--info)'],
    ['SHADOW.RAISED.AGAIN', 'var(--mp)'],
    ['OTHER.THING', 'var(--color-text)'],
    ['CONSTRUCTOR.X', 'var(--color-text)'],
  ])('event type %s', (type, colour) => {
    expect(eventTypeColour(type)).toBe(colour);
  });

  it('groups bar values as pt-BR does', () => {
    expect(formatCount(1250000)).toBe('1.250.000');
  });
});

describe('hostile input', () => {
  // Patterns that backtrack would take minutes on these; linear ones return at once.
  const long = 100_000;
  it.each([
    ['blanks inside a task line', `- (3) a${' '.repeat(long)}b`],
    ['open brackets', `- (3) ${'['.repeat(long)}`],
    ['brackets and closings', `- (3) ${'[a] '.repeat(long / 4)}x`],
    ['asterisks', '*'.repeat(long)],
    ['backticks and colons', 'Vida: `'.repeat(long / 7)],
    ['chip-like pieces', '⚡ ST: `'.repeat(long / 8)],
    ['a title that never closes', `**${'a'.repeat(long)}`],
    ['id marks', '(ID: a) '.repeat(long / 8)],
  ])('%s parse without trouble', (_name, line) => {
    const blocks = parseReplyBlocks(line);
    expect(blocks.length).toBeGreaterThan(0);
    for (const block of blocks) if (block.type === 'text') block.lines.forEach((l) => classifyReplyLine(l) && inlinePieces(l));
  });
});
