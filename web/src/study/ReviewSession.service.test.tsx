// The review session against the stand-in service, over real HTTP: the demo account's due items
// answered one by one to the end of the session.
import { configure, fireEvent, render, screen, within } from '@testing-library/react';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { startStudyService, type StudyService } from '../test/studyService';
import { makeTrack } from '../test/studyRecords';
import { ReviewSession } from './ReviewSession';

// Real HTTP, real speech synthesis and a service that steps every two seconds: wait generously.
configure({ asyncUtilTimeout: 20_000 });

let service: StudyService;

beforeAll(async () => {
  service = await startStudyService();
});

afterAll(() => service.close());

const tracks = [makeTrack({ id: 'trk-calculo', title: 'Cálculo I' }), makeTrack({ id: 'trk-fisica', title: 'Física: ondas e óptica' })];

it('answers every due item of the demo account and ends the session', { timeout: 120_000 }, async () => {
  const onFim = vi.fn();
  render(<ReviewSession onFim={onFim} tracks={tracks} />);
  const card = await screen.findByRole('region', { name: 'Revisão espaçada' });
  expect(card).toHaveTextContent('1 / 5');
  expect(card).toHaveTextContent('Cálculo I · volta hoje, véspera do esquecimento');
  expect(card).toHaveTextContent('1× esquecido');
  expect(card).toHaveTextContent('restam 3 de pontos de revisão hoje');

  // A quiz: the right option, the verdict and the next review date from the service.
  fireEvent.click(within(card).getAllByRole('button')[1]);
  expect(await screen.findByText('Recuperado')).toBeInTheDocument();
  expect(card).toHaveTextContent('Corrigido pelo servidor. Próxima revisão deste item em 3 dias.');
  expect(card).toHaveTextContent('Pela regra da cadeia');
  fireEvent.click(screen.getByRole('button', { name: 'Próximo' }));

  // Flashcards move on as soon as they are graded.
  await screen.findByText('2 / 5');
  fireEvent.click(screen.getByRole('button', { name: 'Mostrar resposta' }));
  fireEvent.click(screen.getByRole('button', { name: /Bom/ }));
  await screen.findByText('3 / 5');
  expect(screen.getByText('+2 pontos')).toBeInTheDocument();
  fireEvent.click(screen.getByRole('button', { name: 'Mostrar resposta' }));
  fireEvent.click(screen.getByRole('button', { name: /Difícil/ }));
  await screen.findByText('4 / 5');
  expect(card).toHaveTextContent('teto diário de pontos de revisão atingido');

  // A wrong quiz answer.
  fireEvent.click(screen.getByRole('button', { name: 'Aumenta' }));
  expect(await screen.findByText('Escapou')).toBeInTheDocument();
  expect(card).toHaveTextContent('Próxima revisão deste item amanhã.');
  fireEvent.click(screen.getByRole('button', { name: 'Próximo' }));

  // The last item belongs to a track that is not in the list: no title.
  await screen.findByText('5 / 5');
  expect(screen.getByRole('region', { name: 'Revisão espaçada' })).toHaveTextContent(/^(?!.*· volta hoje).*volta hoje/);
  fireEvent.click(screen.getByRole('button', { name: 'Mostrar resposta' }));
  fireEvent.click(screen.getByRole('button', { name: /Fácil/ }));

  expect(await screen.findByText('Sessão encerrada.')).toBeInTheDocument();
  expect(screen.getByText(/5 item\(ns\) revisado\(s\) · 60% recuperado\(s\) · ✨ \+3 pontos/)).toBeInTheDocument();
  expect((await service.requests()).filter((r) => r.startsWith('POST /study/review/items/'))).toEqual([
    'POST /study/review/items/rv-01',
    'POST /study/review/items/rv-02',
    'POST /study/review/items/rv-03',
    'POST /study/review/items/rv-04',
    'POST /study/review/items/rv-05',
  ]);

  // Nothing is due any more.
  fireEvent.click(screen.getByRole('button', { name: 'Buscar mais' }));
  expect(await screen.findByText('Nada a revisar hoje.')).toBeInTheDocument();
  expect(screen.getByText(/^6 item\(ns\) na sua memória de longo prazo/)).toBeInTheDocument();
  fireEvent.click(screen.getByRole('button', { name: 'Voltar às trilhas' }));
  expect(onFim).toHaveBeenCalledTimes(1);
  expect((await service.requests()).filter((r) => r.startsWith('GET /study/review/due'))).toHaveLength(2);
});
