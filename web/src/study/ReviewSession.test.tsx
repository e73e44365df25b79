import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { fakeApi } from '../test/fakeApi';
import { ApiError } from '../core/apiClient';
import { ReviewSession } from './ReviewSession';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

beforeEach(() => fakeApi.reset());

const card = { id: 'rv-1', kind: 'flashcard_fact', track_id: 'trk-x', payload: { front: 'Frente', back: 'Verso' } };

it.each<[string, () => void, string]>([
  ['a load failure with its message', () => fakeApi.fail('getStudyReviewDue', 503, 'Serviço de estudo indisponível.'), 'Serviço de estudo indisponível.'],
  ['a load failure without one', () => fakeApi.fail('getStudyReviewDue', new ApiError('', 500)), 'Falha ao carregar a revisão.'],
  [
    'an answer failure without a message',
    () => fakeApi.answer('getStudyReviewDue', { items: [card], total: 1 }).fail('reviewStudyItem', new ApiError('', 500)),
    'Falha ao registrar a revisão.',
  ],
])('%s replaces the session with a red box', async (_name, script, text) => {
  script();
  render(<ReviewSession onFim={() => {}} tracks={[]} />);
  if (text === 'Falha ao registrar a revisão.') {
    fireEvent.click(await screen.findByRole('button', { name: 'Mostrar resposta' }));
    fireEvent.click(screen.getByRole('button', { name: /Bom/ }));
  }
  expect(await screen.findByRole('alert')).toHaveTextContent(text);
  expect(screen.queryByRole('button')).toBeNull();
});

it('" Buscar mais" asks again and starts a new tally; an unknown kind is a flashcard named as a quiz', async () => {
  fakeApi.answer('getStudyReviewDue', { items: [{ ...card, kind: 'mapa' }] });
  fakeApi.answer('reviewStudyItem', { nota: 3, exp_awarded: 0, intervalo_dias: 4 });
  render(<ReviewSession onFim={() => {}} tracks={[]} />);
  expect(await screen.findByText('exercício')).toBeInTheDocument();
  fireEvent.click(screen.getByRole('button', { name: 'Mostrar resposta' }));
  fireEvent.click(screen.getByRole('button', { name: /Bom/ }));
  expect(await screen.findByText('1 item(ns) revisado(s) · 100% recuperado(s)')).toBeInTheDocument();
  expect(fakeApi.callsOf('reviewStudyItem')).toEqual([['rv-1', { nota: 3, choice: undefined }]]);
  fireEvent.click(screen.getByRole('button', { name: 'Buscar mais' }));
  await screen.findByText('1 / 1');
  fakeApi.answer('reviewStudyItem', { nota: 2, exp_awarded: 0, intervalo_dias: 2 });
  fireEvent.click(screen.getByRole('button', { name: 'Mostrar resposta' }));
  fireEvent.click(screen.getByRole('button', { name: /Difícil/ }));
  expect(await screen.findByText('1 item(ns) revisado(s) · 0% recuperado(s)')).toBeInTheDocument();
  expect(fakeApi.callsOf('getStudyReviewDue')).toEqual([[30], [30]]);
});

// Every answer replaces the control that had the focus; the focus moves to what the answer led to.
describe('the focus after each answer', () => {
  const second = { id: 'rv-2', kind: 'flashcard_fact', track_id: 'trk-x', payload: { front: 'Outra frente', back: 'Outro verso' } };
  const quiz = { id: 'rv-3', kind: 'quiz', track_id: 'trk-x', payload: { prompt: 'Quanto é 2 + 2?', options: ['3', '4'] } };
  const press = async (name: string | RegExp) => {
    const button = await screen.findByRole('button', { name });
    button.focus();
    fireEvent.click(button);
  };

  it.each<[string, unknown[], () => Promise<void>, string]>([
    ['showing the answer', [card], () => press('Mostrar resposta'), 'Verso'],
    [
      'a grade, on the next item',
      [card, second],
      async () => {
        await press('Mostrar resposta');
        await press(/Bom/);
        await screen.findByText('Outra frente');
      },
      'Outra frente',
    ],
    [
      'the last grade, on the end of the session',
      [card],
      async () => {
        await press('Mostrar resposta');
        await press(/Bom/);
      },
      'Sessão encerrada.',
    ],
    ['a quiz choice, on the verdict', [quiz], () => press('4'), 'Recuperado'],
    [
      '"Próximo" after a verdict, on the next item',
      [quiz, second],
      async () => {
        await press('4');
        await press(/Próximo/);
      },
      'Outra frente',
    ],
  ])('after %s', async (_step, items, step, focused) => {
    fakeApi
      .answer('getStudyReviewDue', { items, total: items.length })
      .answer('reviewStudyItem', { nota: 3, correct: true, exp_awarded: 0, intervalo_dias: 4, item: { payload: { answer_index: 1 } } });
    render(<ReviewSession onFim={() => {}} tracks={[]} />);
    await step();
    const target = await screen.findByText(focused);
    await waitFor(() => expect(target.closest('[tabindex="-1"]')).toHaveFocus());
  });
});
