import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../core/apiClient';
import { raiseNativeBack } from '../core/windowEvents';
import { fakeApi } from '../test/fakeApi';
import { liveStream } from '../test/liveStream';
import { settle } from '../test/settle';
import { makeReviewItem, makeTrack } from '../test/studyRecords';
import { answerStudyPage, calculo, espanhol, fisica, lessonOf } from '../test/studyPageService';
import type { LessonOverlayProps } from './LessonOverlay';
import StudyPage from './StudyPage';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));
vi.mock('../core/apiClient', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/apiClient')>()),
  getAuthToken: () => liveStream.token,
  currentUserId: () => 'u-ana',
}));
// The overlay's own stages are tested beside them; here it shows its stage and closes.
vi.mock('./LessonOverlay', () => ({
  LessonOverlay: ({ overlay, setOverlay, track, pendingLesson, setPendingLesson, immersive, setImmersive }: LessonOverlayProps) => (
    <div role="dialog" aria-label={`Lição de ${track.title}`}>
      <span>etapa {overlay.stage}</span>
      <span>imersiva {String(immersive)}</span>
      <button type="button" onClick={() => setImmersive(true)}>
        imersiva
      </button>
      {/* What a successful answer does: the answered lesson takes the pending one's place. */}
      <button type="button" onClick={() => pendingLesson && setPendingLesson({ ...pendingLesson, answered_at: '2026-12-16T12:00:00Z' })}>
        responder
      </button>
      <button type="button" onClick={() => setOverlay(null)}>
        voltar
      </button>
    </div>
  ),
}));

beforeEach(() => {
  fakeApi.reset();
  liveStream.install();
});
afterEach(() => {
  liveStream.uninstall();
  vi.useRealTimers();
});

const service = answerStudyPage;

async function open() {
  // Strict mode runs every effect twice, as a development build does.
  render(
    <StrictMode>
      <StudyPage />
    </StrictMode>,
  );
  await settle();
}

const lessonCard = () => screen.queryByRole('region', { name: 'Lição pendente' });

describe('selection', () => {
  it('selects once the first active track with lessons waiting; abandoned tracks stay out of the list', async () => {
    service();
    await open();
    expect(screen.getByRole('button', { name: /Cálculo I/, pressed: true })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /Espanhol/ })).toBeNull();
    expect(within(lessonCard()!).getByText('Lição de trk-calc')).toBeInTheDocument();
    expect(screen.getByText('NÍVEL 4: BÁSICO FIRME', { exact: false })).toBeInTheDocument();
    expect(within(screen.getByRole('tab', { name: /Trilhas/ })).getByText('1')).toBeInTheDocument();
    expect(within(screen.getByRole('tab', { name: /Revisão/ })).getByText('3')).toBeInTheDocument();

    fakeApi.answer('deleteStudyTrack', null);
    fireEvent.click(screen.getByRole('button', { name: 'abandonar' }));
    expect(await screen.findByText('Abandonar "Cálculo I"? A trilha sai da rotação diária, mas o histórico é preservado.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Abandonar' }));
    await settle();
    expect(fakeApi.callsOf('deleteStudyTrack')).toEqual([['trk-calc']]);
    // The list still has a track waiting, but the page selected once already.
    expect(screen.getByText('Escolha uma trilha.')).toBeInTheDocument();
  });

  it('selects nothing while no active track has a lesson waiting, and tries again when the list changes', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
    service([espanhol, fisica]);
    await open();
    expect(screen.getByText('Escolha uma trilha.')).toBeInTheDocument();
    expect(fakeApi.callsOf('getPendingLesson')).toEqual([]);
    fakeApi.answer('listStudyTracks', [espanhol, fisica, calculo]);
    act(() => liveStream.open());
    await act(async () => void (await vi.advanceTimersByTimeAsync(400)));
    await settle();
    expect(fakeApi.callsOf('getPendingLesson')).toEqual([['trk-calc']]);
  });

  it('drops a selection that a newer one overtook', async () => {
    service();
    await open();
    const held = fakeApi.hold('getPendingLesson');
    fireEvent.click(screen.getByRole('button', { name: /Física/ }));
    await held.called;
    fakeApi.answerOnce('getPendingLesson', lessonOf(calculo, { title: 'A lição nova' }));
    fireEvent.click(screen.getByRole('button', { name: /Cálculo I/ }));
    await settle();
    held.resolve(lessonOf(fisica, { title: 'A lição velha' }));
    await settle();
    expect(screen.getByText('A lição nova')).toBeInTheDocument();
    expect(screen.queryByText('A lição velha')).toBeNull();
  });

  it('a failed lesson read names itself in the page error', async () => {
    service();
    fakeApi.fail('getPendingLesson', new ApiError('', 500));
    await open();
    expect(screen.getByRole('alert')).toHaveTextContent('Falha ao carregar a lição.');
  });

  it('a failed list with nothing shown offers a retry', async () => {
    service();
    fakeApi.failOnce('listStudyTracks', new ApiError('', 503));
    await open();
    expect(screen.getAllByText('Falha ao carregar as trilhas.').length).toBeGreaterThan(0);
    fireEvent.click(screen.getByRole('button', { name: 'Tentar novamente' }));
    await settle();
    expect(screen.getByRole('button', { name: /Cálculo I/ })).toBeInTheDocument();
  });
});

it('the review tab names the items of a track that is no longer listed', async () => {
  service();
  fakeApi.answer('getStudyReviewDue', { items: [makeReviewItem({ track_id: 'trk-esp' })], total: 1, due_today: 1 });
  await open();
  fireEvent.click(screen.getByRole('tab', { name: /Revisão/ }));
  await settle();
  expect(screen.getByText(/Espanhol para viagem · volta hoje/)).toBeInTheDocument();
});

it.each([
  ['trilhas', '{ArrowRight}', /Revisão/],
  ['trilhas', '{End}', /Revisão/],
  ['revisao', '{ArrowLeft}', /Trilhas/],
  ['revisao', '{Home}', /Trilhas/],
])('from %s, the key %s chooses and focuses the tab %s', async (start, key, chosen) => {
  service();
  await open();
  const first = screen.getByRole('tab', { name: start === 'trilhas' ? /Trilhas/ : /Revisão/ });
  fireEvent.click(first);
  await settle();
  first.focus();
  fireEvent.keyDown(first, { key: key.slice(1, -1) });
  await settle();
  const tab = screen.getByRole('tab', { name: chosen });
  expect(tab).toHaveAttribute('aria-selected', 'true');
  expect(tab).toHaveFocus();
});

it('a STUDY run with the lesson open refreshes the tracks but leaves the lesson and history alone', async () => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
  service();
  await open();
  fireEvent.click(screen.getByRole('button', { name: /Começar lição/ }));
  expect(screen.getByRole('dialog', { name: 'Lição de Cálculo I' })).toHaveTextContent('etapa ler');
  const before = { lessons: fakeApi.callsOf('getPendingLesson').length, tracks: fakeApi.callsOf('listStudyTracks').length };
  fakeApi.answer('listStudyTracks', [{ ...calculo, title: 'Cálculo I (revisto)' }]);
  act(() => liveStream.open());
  act(() => liveStream.push({ event_type: 'STUDY', event: 'LESSON_READY' }));
  await act(async () => void (await vi.advanceTimersByTimeAsync(400)));
  await settle();
  expect(fakeApi.callsOf('listStudyTracks').length).toBeGreaterThan(before.tracks);
  expect(fakeApi.callsOf('getPendingLesson')).toHaveLength(before.lessons);
  expect(fakeApi.callsOf('listStudyLessons')).toHaveLength(1);
  expect(screen.getByRole('dialog', { name: 'Lição de Cálculo I (revisto)' })).toBeInTheDocument();
});

describe('closing the lesson', () => {
  it('reads the pending lesson again, so the lesson just answered is not offered again', async () => {
    service();
    await open();
    fireEvent.click(screen.getByRole('button', { name: /Começar lição/ }));
    fireEvent.click(screen.getByRole('button', { name: 'responder' }));
    const held = fakeApi.hold('getPendingLesson');
    fireEvent.click(screen.getByRole('button', { name: 'voltar' }));
    await held.called;
    // While the next lesson is read, the answered one is not offered.
    expect(screen.queryByRole('button', { name: /Começar lição/ })).toBeNull();
    held.resolve(null);
    await settle();
    expect(screen.getByText(/Nenhuma lição pendente/)).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /Começar lição/ })).toBeNull();
  });

  // Answers the pending lesson and closes it while the read of the next one fails.
  const answerWhileTheRereadFails = async () => {
    service();
    await open();
    fireEvent.click(screen.getByRole('button', { name: /Começar lição/ }));
    fireEvent.click(screen.getByRole('button', { name: 'responder' }));
    fakeApi.fail('getPendingLesson', new ApiError('', 500));
    fireEvent.click(screen.getByRole('button', { name: 'voltar' }));
    await settle();
  };

  it('keeps the lesson just answered as answered while the re-read fails, and never offers it again', async () => {
    await answerWhileTheRereadFails();
    expect(screen.getByRole('alert')).toHaveTextContent('Falha ao carregar a lição.');
    expect(screen.queryByRole('button', { name: /Começar lição/ })).toBeNull();
    const answered = screen.getByRole('region', { name: 'Lição respondida' });
    expect(within(answered).getByText('Lição de trk-calc')).toBeInTheDocument();
    // "Ver a correção" reopens it as an answered lesson, at its result.
    fireEvent.click(within(answered).getByRole('button', { name: /Ver a correção/ }));
    expect(screen.getByText('etapa resultado')).toBeInTheDocument();
    fakeApi.answer('getPendingLesson', lessonOf(calculo, { id: 'les-seguinte', title: 'A seguinte' }));
    fireEvent.click(screen.getByRole('button', { name: 'voltar' }));
    await settle();
    expect(within(lessonCard()!).getByText('A seguinte')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('"Tentar de novo" reads the lesson again', async () => {
    await answerWhileTheRereadFails();
    fakeApi.answer('getPendingLesson', null);
    fireEvent.click(screen.getByRole('button', { name: /Tentar de novo/ }));
    await settle();
    expect(screen.queryByRole('region', { name: 'Lição respondida' })).toBeNull();
    expect(screen.getByText(/Nenhuma lição pendente/)).toBeInTheDocument();
  });

  it('applies a generation that finished while the lesson was open', async () => {
    service();
    const latest = fakeApi.hold('getLatestLessonGeneration');
    await open();
    fireEvent.click(screen.getByRole('button', { name: /Começar lição/ }));
    fakeApi.answer('getPendingLesson', lessonOf(calculo, { id: 'les-nova', title: 'A lição gerada' }));
    fakeApi.answer('listStudyLessons', [lessonOf(calculo, { id: 'les-velha', title: 'Lição de ontem', answered_at: '2026-12-15T12:00:00Z' })]);
    latest.resolve({ operation_id: 'op-1', track_id: 'trk-calc', kind: 'lesson_generation', status: 'SUCCEEDED' });
    await settle();
    expect(within(lessonCard()!).getByText('Lição de trk-calc')).toBeInTheDocument();
    for (const close of [() => fireEvent.click(screen.getByRole('button', { name: 'voltar' })), () => fireEvent.keyDown(window, { key: 'Escape' })]) {
      fakeApi.answer('getPendingLesson', lessonOf(calculo, { id: 'les-nova', title: 'A lição gerada' }));
      close();
      await settle();
      expect(screen.queryByRole('dialog')).toBeNull();
      expect(within(lessonCard()!).getByText('A lição gerada')).toBeInTheDocument();
      expect(screen.getByRole('button', { name: /Lição de ontem/ })).toBeInTheDocument();
      fakeApi.answer('getPendingLesson', lessonOf(calculo));
      fireEvent.click(screen.getByRole('button', { name: /Começar lição/ }));
    }
  });
});

describe('back and Escape', () => {
  it('Escape leaves immersive mode before closing; a handled one does nothing', async () => {
    service();
    await open();
    fireEvent.click(screen.getByRole('button', { name: /Começar lição/ }));
    fireEvent.click(screen.getByRole('button', { name: 'imersiva' }));
    const escape = () => fireEvent.keyDown(window, { key: 'Escape' });
    escape();
    expect(screen.getByRole('dialog')).toHaveTextContent('imersiva false');
    const handled = new KeyboardEvent('keydown', { key: 'Escape', cancelable: true });
    handled.preventDefault();
    act(() => void window.dispatchEvent(handled));
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    escape();
    expect(screen.queryByRole('dialog')).toBeNull();
    await settle();
  });

  it('"native:back" closes the lesson once, and not when taken already', async () => {
    service();
    await open();
    expect(raiseNativeBack()).toBe(false);
    fireEvent.click(screen.getByRole('button', { name: /Começar lição/ }));
    const taken = new Event('native:back', { cancelable: true });
    taken.preventDefault();
    act(() => void window.dispatchEvent(taken));
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    let took = false;
    act(() => void (took = raiseNativeBack()));
    expect(took).toBe(true);
    expect(screen.queryByRole('dialog')).toBeNull();
    await settle();
  });
});

describe('creating a track', () => {
  it('reports the failed sources, then the first lesson, one alert after the other', async () => {
    service();
    fakeApi.answer('createStudyTrack', makeTrack({ id: 'trk-log', title: 'Logaritmos', lessons_generated: 0, lessons_answered: 0 }));
    fakeApi.fail('addTrackSourceUrl', 422, 'Endereço inacessível.');
    fakeApi.fail('startLessonGeneration', 503, 'Serviço de estudo indisponível no momento.');
    await open();
    fireEvent.click(screen.getByRole('button', { name: '+ Nova trilha' }));
    fireEvent.change(screen.getByPlaceholderText('Título (ex: Logaritmos)'), { target: { value: 'Logaritmos' } });
    const url = screen.getByPlaceholderText('ou uma URL');
    fireEvent.change(url, { target: { value: 'https://exemplo.org/log' } });
    fireEvent.keyDown(url, { key: 'Enter' });
    fireEvent.click(screen.getByRole('button', { name: 'Criar e enviar 1' }));
    await settle();
    expect(fakeApi.callsOf('createStudyTrack')).toEqual([[{ title: 'Logaritmos', topic: '', guidance: '', level: 1, questions_per_lesson: 4 }]]);
    const first = await screen.findByRole('alertdialog');
    expect(first).toHaveTextContent(
      'Trilha criada, mas 1 de 1 fonte(s) falharam: https://exemplo.org/log: Endereço inacessível. Você pode reenviá-las pelo painel Fontes da trilha.',
    );
    fireEvent.click(within(first).getByRole('button', { name: 'OK' }));
    await settle();
    expect(screen.getByRole('alertdialog')).toHaveTextContent(
      'Trilha criada, mas a primeira lição não ficou pronta: Serviço de estudo indisponível no momento.',
    );
    expect(fakeApi.callsOf('getPendingLesson').at(-1)).toEqual(['trk-log']);
    expect(screen.getByRole('button', { name: '+ Nova trilha' })).toBeInTheDocument();
  });

  it('a refused track keeps the form as typed', async () => {
    service();
    fakeApi.fail('createStudyTrack', 422, 'O nível vai de 1 a 10.');
    await open();
    fireEvent.click(screen.getByRole('button', { name: '+ Nova trilha' }));
    fireEvent.change(screen.getByPlaceholderText('Título (ex: Logaritmos)'), { target: { value: 'Logaritmos' } });
    fireEvent.click(screen.getByRole('button', { name: 'Criar' }));
    expect(await screen.findByRole('alertdialog')).toHaveTextContent('Falha ao criar a trilha: O nível vai de 1 a 10.');
    expect(screen.getByPlaceholderText('Título (ex: Logaritmos)')).toHaveValue('Logaritmos');
  });
});
