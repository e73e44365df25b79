import { makeFailedPaper, makePaper, makeSection } from '../test/paperRecords';
import { flattenLectureSteps, lecturePosition } from './lectureSteps';
import {
  asPaperList,
  failedLectureText,
  failedSectionsText,
  pageRangeLabel,
  paperChip,
  paperFacts,
  sectionPageLabel,
  selectPaperId,
  summaryCards,
} from './paperLibrary';
import { agentAnnotationKind, importanceStyle, pageSize, paperLevelLabel } from './paperRecords';
import { failureText } from '../core/failureText';

const list = [makePaper({ id: 'a' }), makePaper({ id: 'b' }), makePaper({ id: 'c' })];

describe('selectPaperId', () => {
  it.each([
    ['the preferred id', list, 'c', 'b', 'c'],
    ['the current id when none is preferred', list, undefined, 'b', 'b'],
    ['the current id when the preferred one is gone', list, 'zz', 'b', 'b'],
    ['the first paper when the current one is gone', list, null, 'zz', 'a'],
    ['the first paper with no selection', list, null, null, 'a'],
    ['nothing in an empty library', [], 'a', 'b', null],
  ])('selects %s', (_name, papers, preferred, current, expected) => {
    expect(selectPaperId(papers, preferred, current)).toBe(expected);
  });

  it('reads a non-list answer as an empty library', () => {
    expect(asPaperList({ results: list })).toEqual([]);
    expect(asPaperList(null)).toEqual([]);
    expect(asPaperList([list[0], null, { title: 'sem id' }, 7])).toEqual([list[0]]);
    expect(selectPaperId(asPaperList('erro'), 'a', 'b')).toBeNull();
  });
});

describe('the library line of a paper', () => {
  it.each([
    ['answered beats a failed lecture', makePaper({ answered_at: '2026-01-02', score_correct: 3, score_total: 4, status: 'LESSON_FAILED' }), '3/4', 'ok'],
    ['an answer without scores reads 0/0', makePaper({ answered_at: '2026-01-02', score_correct: null, score_total: undefined }), '0/0', 'ok'],
    ['a failed lecture', makeFailedPaper([]), 'Sem aula', 'warn'],
    ['the level', makePaper({ level: 9 }), 'Nv. 9', 'accent'],
    ['level 5 when absent', makePaper({ level: null }), 'Nv. 5', 'accent'],
  ])('chip: %s', (_name, paper, label, tone) => {
    expect(paperChip(paper)).toEqual({ label, tone });
  });

  it.each([
    [makePaper({ page_count: 12, sections: [makeSection(), makeSection()], zoom_count: 0 }), '12 pág. · 2 seções'],
    [makePaper({ page_count: 12, sections: [makeSection()], zoom_count: 3 }), '12 pág. · 1 seções · 3 zooms'],
    [makePaper({ page_count: null, sections: null, zoom_count: null }), '1 pág. · 0 seções'],
  ])('facts %#', (paper, facts) => {
    expect(paperFacts(paper)).toBe(facts);
  });
});

describe('pageRangeLabel', () => {
  it.each([
    [[4, 2, 7], 'Pág. 2 a 7'],
    [[5, 5], 'Pág. 5'],
    [[], 'Pág. 1'],
    [['4', Number.NaN], 'Pág. 1'],
    [[3, Number.POSITIVE_INFINITY, '9'], 'Pág. 3'],
    [null, 'Pág. 1'],
  ])('%j → %s', (pages, label) => {
    expect(pageRangeLabel(pages as unknown[])).toBe(label);
  });

  it('falls back to the start page, then page 1, for a section without pages', () => {
    expect(sectionPageLabel(makeSection({ pages: [], start_page: 3 }))).toBe('Pág. 3');
    expect(sectionPageLabel(makeSection({ pages: null, start_page: null }))).toBe('Pág. 1');
    expect(sectionPageLabel(makeSection({ pages: [2, 4], start_page: 9 }))).toBe('Pág. 2 a 4');
  });
});

describe('the failed lecture texts', () => {
  it.each([
    [[], null],
    [['Método'], 'Uma parte do artigo ficou sem aula: Método.'],
    [['Método', 'Resultados', ' '], '2 partes do artigo ficaram sem aula: Método; Resultados.'],
  ])('failed sections %j', (titles, line) => {
    expect(failedSectionsText(makeFailedPaper(titles))).toBe(line);
  });

  it('names the reason only when the service gave one', () => {
    const tail = 'O PDF continua disponível para leitura, anotações e Zoom Cognitivo. Sem a aula não há Verificação nem EXP.';
    expect(failedLectureText(makeFailedPaper([]))).toBe(`Motivo: tempo esgotado na narração ${tail}`);
    expect(failedLectureText(makePaper({ status: 'LESSON_FAILED', grounding: null }))).toBe(tail);
    expect(failedLectureText(makePaper({ grounding: { generation: { error: '  ' } } }))).toBe(tail);
  });
});

describe('summaryCards', () => {
  it('takes the first present problem text, three contributions and the correctness or category', () => {
    const cards = summaryCards({ problem_solved: '', tldr: 'Resumo curto', context: 'Contexto', contributions: ['a', 'b', 'c', 'd'], category: 'Teoria' });
    expect(cards).toEqual([
      { title: 'Problema e Contexto', text: 'Resumo curto' },
      { title: 'Contribuições Chave', items: ['a', 'b', 'c'] },
      { title: 'Solidez e Escopo', text: 'Teoria' },
    ]);
  });

  it.each([[null], [{}], [{ category: 'Só a categoria', contributions: [] }]])('shows nothing for %j', (summary) => {
    expect(summaryCards(summary)).toBeNull();
  });
});

describe('the record defaults', () => {
  it('fills level label, page size, importance and mark kind', () => {
    expect(paperLevelLabel({ level: 7 })).toBe('Nível 7');
    expect(paperLevelLabel({ level: null, level_label: 'Avançado' })).toBe('Avançado');
    expect(paperLevelLabel({})).toBe('Nível 5');
    expect(pageSize({ width: 0, height: 500 })).toEqual({ width: 612, height: 500 });
    expect(pageSize(null)).toEqual({ width: 612, height: 792 });
    expect(importanceStyle('avancado').label).toBe('Avançado');
    expect(importanceStyle('importante').label).toBe('Essencial');
    expect(agentAnnotationKind('circle')).toBe('highlight');
    expect(agentAnnotationKind('box')).toBe('box');
  });

  it('takes an error message over the fixed text', () => {
    expect(failureText(new Error('Arquivo grande demais'), 'Falha')).toBe('Arquivo grande demais');
    expect(failureText(new Error(''), 'Falha')).toBe('Falha');
    expect(failureText('texto', 'Falha')).toBe('texto');
  });
});

describe('flattenLectureSteps', () => {
  it('gives a section without steps one default step and falls back for titles, speech and pages', () => {
    const sections = [
      makeSection({ title: 'Intro', start_page: 2, presentation_steps: [{ id: 's1', title: null, speech_md: '', page: null }, { id: 's2', title: 'Dois', speech_md: 'Fala', page: 4 }] }),
      makeSection({ title: 'Sem passos', key_takeaway: null, professor_md: 'Do Professor', start_page: null, presentation_steps: [] }),
      makeSection({ title: 'Só a ideia', key_takeaway: 'Ideia', presentation_steps: null }),
    ];
    expect(flattenLectureSteps(sections)).toEqual([
      { sectionIdx: 0, stepIdx: 0, sectionTitle: 'Intro', stepTitle: 'Intro', speech: 'A ideia central da seção.', page: 2 },
      { sectionIdx: 0, stepIdx: 1, sectionTitle: 'Intro', stepTitle: 'Dois', speech: 'Fala', page: 4 },
      { sectionIdx: 1, stepIdx: 0, sectionTitle: 'Sem passos', stepTitle: 'Sem passos', speech: 'Do Professor', page: 1 },
      { sectionIdx: 2, stepIdx: 0, sectionTitle: 'Só a ideia', stepTitle: 'Só a ideia', speech: 'Ideia', page: 1 },
    ]);
    expect(flattenLectureSteps(null)).toEqual([]);
  });

  it('finds the position of a section and step, 0 when none matches', () => {
    const steps = flattenLectureSteps([makeSection({ presentation_steps: [] }), makeSection()]);
    expect(lecturePosition(steps, 1, 0)).toBe(1);
    expect(lecturePosition(steps, 5, 0)).toBe(0);
  });
});
