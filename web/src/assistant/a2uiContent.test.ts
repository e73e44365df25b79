import { readA2ui, RAW_LIMIT } from './a2uiContent';

const question = { q: 'Quanto é 2 + 2?', options: ['3', '4'], answer: 1 };

describe('readA2ui', () => {
  const cases: Array<[string, string, unknown, ReturnType<typeof readA2ui>]> = [
    ['a good quiz', 'quiz', { questions: [{ ...question, explanation: 'Soma simples.' }] }, { kind: 'quiz', questions: [{ ...question, explanation: 'Soma simples.' }] }],
    ['an explanation that is not text is dropped', 'quiz', { questions: [{ ...question, explanation: 7 }] }, { kind: 'quiz', questions: [question] }],
    [
      'bad questions are left out, good ones kept',
      'quiz',
      {
        questions: [
          { ...question, answer: 7 },
          { ...question, answer: 1.5 },
          { ...question, answer: -1 },
          { ...question, options: { a: '4' } },
          { ...question, options: ['4', 4] },
          { ...question, q: ['?'] },
          'texto',
          null,
          question,
        ],
      },
      { kind: 'quiz', questions: [question] },
    ],
    ['questions as a string', 'quiz', { questions: 'muitas' }, { kind: 'none' }],
    ['a quiz left empty', 'quiz', { questions: [{ ...question, answer: 2 }] }, { kind: 'none' }],
    ['a top-level list', 'quiz', [question], { kind: 'none' }],
    [
      'cards: numbers become text, objects are left out',
      'flashcards',
      { cards: [{ front: 'Capital?', back: 'Brasília' }, { front: 1889, back: 'República' }, { front: { x: 1 }, back: 'y' }, { front: 'só frente' }] },
      { kind: 'flashcards', cards: [{ front: 'Capital?', back: 'Brasília' }, { front: '1889', back: 'República' }] },
    ],
    ['another kind shows nothing', 'mapa', { questions: [question] }, { kind: 'none' }],
  ];
  it.each(cases)('%s', (_name, kind, value, expected) => {
    expect(readA2ui(kind, JSON.stringify(value))).toEqual(expected);
  });

  it('reads JSON whose "\\n" escapes became line breaks', () => {
    const json = '{"cards": [{"front": "linha 1\nlinha 2", "back": "b"}]}';
    expect(readA2ui('flashcards', json)).toEqual({ kind: 'flashcards', cards: [{ front: 'linha 1 linha 2', back: 'b' }] });
  });

  it('shows the first characters of JSON that does not parse', () => {
    const json = `{"questions": [${'x'.repeat(RAW_LIMIT * 2)}`;
    expect(readA2ui('quiz', json)).toEqual({ kind: 'raw', text: json.slice(0, RAW_LIMIT) });
  });
});
