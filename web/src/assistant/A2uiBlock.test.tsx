import { renderStrict } from '../test/renderStrict';
import { A2uiBlock } from './A2uiBlock';

vi.mock('./QuizBlock', () => ({
  QuizBlock: () => {
    throw new Error('quebrou');
  },
}));

it('falls back to the raw text when a block fails to render', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const json = '{"questions":[{"q":"x","options":["a"],"answer":0}]}';
  const { container } = renderStrict(<A2uiBlock kind="quiz" json={json} />);
  expect(container.querySelector('pre')).toHaveTextContent(json);
});
