// Scale of the lesson renderer (`make bench`): a text with 200 formulas and a 100 KB text, first
// render against a re-render with the same text (which typesets nothing again).
import { cleanup, render } from '@testing-library/react';
import { afterAll, bench, describe } from 'vitest';
import { LessonMarkdown } from './LessonMarkdown';

const FORMULAS = Array.from({ length: 100 }, (_, i) => `- Termo ${i}: $x_{${i}}^2$ e \\frac{${i}}{n+1} = 0,5 m`).join('\n');
const PROSE_LINE = 'Uma frase de **exemplo** com *ênfase*, `código` e um [link](https://exemplo.com/aula) no meio. ';
const PROSE = Array.from({ length: Math.ceil(100_000 / PROSE_LINE.length / 4) }, (_, i) => `${i}. ${PROSE_LINE.repeat(4)}`).join('\n');

afterAll(() => cleanup());

describe('LessonMarkdown, 200 formulas', () => {
  const kept = render(<LessonMarkdown text={FORMULAS} />);
  bench('first render', () => {
    render(<LessonMarkdown text={FORMULAS} />).unmount();
  });
  bench('re-render, same text', () => {
    kept.rerender(<LessonMarkdown text={`${FORMULAS}`} />);
  });
});

describe(`LessonMarkdown, ${Math.round(PROSE.length / 1000)} KB of prose`, () => {
  const kept = render(<LessonMarkdown text={PROSE} />);
  bench('first render', () => {
    render(<LessonMarkdown text={PROSE} />).unmount();
  });
  bench('re-render, same text', () => {
    kept.rerender(<LessonMarkdown text={`${PROSE}`} />);
  });
});
