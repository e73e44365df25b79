import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useRef, useState } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { apiError, fakeApi } from '../test/fakeApi';
import { settle } from '../test/settle';
import { makeLesson, makeQuestion, makeTrack } from '../test/studyRecords';
import { LessonOverlay, type LessonOverlayProps } from './LessonOverlay';
import type { OverlayState, TimeSpanDeps } from './lessonOverlay';
import type { StudyLesson } from './studyRecords';
import type { ConceptMastery } from './kit/kitRecords';
import { activeSecondsKey, QUIZ_DRAFTS_KEY, READING_PREFS_KEY, readDrafts } from './studyStorage';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const track = makeTrack({ id: 'trk-1', title: 'Cálculo I', level: 4, lessons_generated: 12, lessons_answered: 11 });
const questions = [
  makeQuestion({ prompt: 'Primeira pergunta', options: ['um', 'dois', 'três', 'quatro'], answer_index: 1 }),
  makeQuestion({ prompt: 'Segunda pergunta', options: ['cinco', 'seis', 'sete', 'oito'], answer_index: 0 }),
];
const pending = makeLesson({ id: 'les-9', title: 'Regra da cadeia', level: 4, questions, lesson_date: '2026-12-16' });
const concepts: ConceptMastery[] = [
  { name: 'Derivada', p_know: 0.4, opportunities: 3, track_id: 'trk-1' },
  { name: 'Limites', p_know: 0.7, opportunities: 2, track_id: 'trk-1' },
];

// A fake clock and visibility for the active-time span; the interval is driven by hand.
function manualTime() {
  let now = 0;
  let tick: (() => void) | null = null;
  const deps: Partial<TimeSpanDeps> = {
    now: () => now,
    isVisible: () => true,
    onVisibilityChange: () => () => {},
    setInterval: (fn) => ((tick = fn), 1),
    clearInterval: () => (tick = null),
  };
  return {
    deps,
    pass(seconds: number) {
      now += seconds * 1000;
      act(() => tick?.());
    },
  };
}

interface HarnessOptions {
  initial?: OverlayState;
  lesson?: StudyLesson | null;
  tutorOpen?: boolean;
  over?: Partial<LessonOverlayProps>;
  time?: Partial<TimeSpanDeps>;
}

function renderOverlay({ initial = { stage: 'ler', revisando: null }, lesson = pending, tutorOpen = false, over = {}, time }: HarnessOptions = {}) {
  const page = {
    refreshTracks: vi.fn(async () => {}),
    reloadHistory: vi.fn(async () => [] as StudyLesson[]),
    reloadConcepts: vi.fn(async () => concepts.map((c) => (c.name === 'Derivada' ? { ...c, p_know: 0.55 } : c))),
    reloadStats: vi.fn(async () => {}),
    clearAllConcepts: vi.fn(),
    loadNextLesson: vi.fn(async () => null as StudyLesson | null),
    showAlert: vi.fn(),
    openTutor: vi.fn(),
    openHandwriting: vi.fn(),
    requestLesson: vi.fn(async () => true),
    closed: vi.fn(),
    ...over,
  };
  const control: { invalidate?: (index: number) => void; show?: (lesson: StudyLesson | null) => void } = {};
  function Harness() {
    const [overlay, setOverlay] = useState<OverlayState | null>(initial);
    const [invalid, setInvalid] = useState<{ lessonId: string; index: number; seq: number } | null>(null);
    control.invalidate = (index) => setInvalid((current) => ({ lessonId: 'les-9', index, seq: (current?.seq ?? 0) + 1 }));
    const [shown, setShown] = useState<StudyLesson | null>(lesson);
    control.show = setShown;
    const [immersive, setImmersive] = useState(false);
    const ref = useRef<HTMLDivElement | null>(null);
    if (!overlay) return <p>fechado</p>;
    return (
      <LessonOverlay
        overlay={overlay}
        setOverlay={(next) => {
          if (next === null) page.closed();
          setOverlay(next);
        }}
        track={track}
        tracks={[track]}
        pendingLesson={shown}
        setPendingLesson={setShown}
        history={[]}
        concepts={concepts}
        allConcepts={null}
        fontes={{ sources: [{ id: 's1', title: 'Stewart, capítulo 3' }] }}
        doubts={[]}
        levelLabel={(level) => `Rank ${level}`}
        immersive={immersive}
        setImmersive={setImmersive}
        generationBusy={false}
        tutorOpen={tutorOpen}
        handwritingOpen={false}
        selectionRef={ref}
        timeDeps={time}
        invalidQuestion={invalid}
        {...page}
      />
    );
  }
  render(<Harness />);
  return Object.assign(page, control);
}

const nav = () => within(screen.getByRole('navigation', { name: 'Etapas da lição' }));

beforeEach(() => {
  fakeApi.reset();
  localStorage.clear();
});

describe('reading', () => {
  it('shows the article with its chip, date and sources, and goes to the first unanswered question', async () => {
    localStorage.setItem(QUIZ_DRAFTS_KEY, JSON.stringify({ 'les-9': { 0: 2 } }));
    renderOverlay();
    expect(screen.getByRole('heading', { level: 1, name: 'Regra da cadeia' })).toBeInTheDocument();
    expect(screen.getByText('NÍVEL 4 · RANK 4')).toBeInTheDocument();
    expect(screen.getByText('16/12 · gerada das suas 1 fontes')).toBeInTheDocument();
    expect(screen.getByText('NÍVEL 4/10 · LIÇÃO 12')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Ir para as 2 questões' }));
    expect(screen.getByText('QUESTÃO 2 DE 2')).toBeInTheDocument();
    expect(screen.getByText(/rascunho salvo · 1\/2/)).toBeInTheDocument();
  });

  it('stores the reading preferences on every change, within the zoom limits', () => {
    localStorage.setItem(READING_PREFS_KEY, JSON.stringify({ zoom: 1.45, serif: false }));
    renderOverlay();
    const article = screen.getByRole('article');
    expect(article.style.fontSize).toBe('23.2px');
    fireEvent.click(screen.getByTitle('Aumentar o texto'));
    fireEvent.click(screen.getByTitle('Aumentar o texto'));
    fireEvent.click(screen.getByTitle('Sépia: menos luz azul, leitura à noite'));
    expect(JSON.parse(localStorage.getItem(READING_PREFS_KEY)!)).toEqual({ zoom: 1.5, serif: false, sepia: true });
    expect(article.style.fontSize).toBe('24px');
    expect(article.style.filter).toBe('sepia(0.35) brightness(0.95)');
    expect(screen.getByTitle('Sem filtro sépia')).toBeInTheDocument();
  });

  it('asks the assistant, hides the header in immersive mode and closes from the back button', () => {
    const page = renderOverlay();
    fireEvent.click(screen.getByRole('button', { name: /Perguntar ao Assistente/ }));
    expect(page.openTutor).toHaveBeenCalledWith({ mode: 'help' });
    fireEvent.click(screen.getByTitle('Tela inteira: leitura imersiva'));
    expect(screen.queryByRole('navigation')).toBeNull();
    fireEvent.click(screen.getByTitle('Sair da tela inteira (Esc)'));
    fireEvent.click(screen.getByRole('button', { name: /Trilhas/ }));
    expect(page.closed).toHaveBeenCalled();
  });
});

describe('answering and submitting', () => {
  const answerBoth = () => {
    fireEvent.click(screen.getByRole('radio', { name: /dois/ }));
    fireEvent.click(screen.getByRole('button', { name: /Próxima/ }));
    fireEvent.click(screen.getByRole('radio', { name: /seis/ }));
  };

  it('keeps each choice as a draft and enables the submission only when every valid question has one', () => {
    renderOverlay({ initial: { stage: 'responder', revisando: null } });
    fireEvent.click(screen.getByRole('radio', { name: /dois/ }));
    expect(readDrafts('les-9')).toEqual({ 0: 1 });
    fireEvent.click(screen.getByRole('button', { name: /Próxima/ }));
    expect(screen.getByRole('button', { name: 'Responda todas (1/2)' })).toBeDisabled();
    fireEvent.click(screen.getByRole('radio', { name: /seis/ }));
    expect(screen.getByRole('button', { name: 'Corrigir respostas' })).toBeEnabled();
  });

  it('a disputed question never blocks the submission and goes as -1', async () => {
    const lesson = makeLesson({ ...pending, questions: [questions[0], { ...questions[1], disputed: true }] });
    fakeApi.answer('answerStudyLesson', { lesson: { ...lesson, answers: [1, -1] }, score: { correct: 1, total: 1 }, outcome: 'LEVEL_UP' });
    renderOverlay({ lesson, initial: { stage: 'responder', revisando: null } });
    fireEvent.click(screen.getByRole('radio', { name: /dois/ }));
    fireEvent.click(screen.getByRole('button', { name: /Próxima/ }));
    expect(screen.getByText('Questão removida após revisão. Ela não conta como erro. Continue com as demais.')).toBeInTheDocument();
    expect(screen.getByRole('radio', { name: /seis/ })).toBeDisabled();
    expect(screen.getByRole('button', { name: /Pedir dica/ })).toBeDisabled();
    fireEvent.click(screen.getByRole('button', { name: 'Corrigir respostas' }));
    await settle();
    expect(fakeApi.callsOf('answerStudyLesson')[0].slice(0, 2)).toEqual(['les-9', [1, -1]]);
  });

  it('a success clears the drafts and seconds, shows the result and what moved', async () => {
    const time = manualTime();
    fakeApi.answer('answerStudyLesson', {
      lesson: { ...pending, answers: [1, 1], study_seconds: 600 },
      score: { correct: 1, total: 2 },
      outcome: 'HOLD',
      level_before: 4,
      level_after: 4,
      exp_awarded: 10,
      card_completed: true,
    });
    const page = renderOverlay({ initial: { stage: 'responder', revisando: null }, time: time.deps });
    time.pass(20);
    answerBoth();
    time.pass(7.6);
    fireEvent.click(screen.getByRole('button', { name: 'Corrigir respostas' }));
    await settle();
    expect(fakeApi.callsOf('answerStudyLesson')).toEqual([['les-9', [1, 1], 28]]);
    expect(localStorage.getItem(activeSecondsKey('les-9'))).toBeNull();
    expect(readDrafts('les-9')).toEqual({});
    expect(screen.getByText('[ NÍVEL MANTIDO ]')).toBeInTheDocument();
    expect(screen.getByText('Nível 4/10: Rank 4. 80% sobe o nível.')).toBeInTheDocument();
    expect(screen.getAllByText(/^\+10 pontos$|^\+1 INT$|^Card do dia concluído no Trello$|^10min de estudo$/).map((c) => c.textContent)).toEqual([
      '+10 pontos',
      '+1 INT',
      'Card do dia concluído no Trello',
      '10min de estudo',
    ]);
    expect(screen.getByText('40% → 55%')).toBeInTheDocument();
    expect(page.refreshTracks).toHaveBeenCalled();
    expect(page.clearAllConcepts).toHaveBeenCalled();
    expect(nav().getByRole('button', { name: /Responder/ })).toBeDisabled();
    expect(screen.getByText('Já há 1 lição(ões) desta trilha gerada(s) esperando.')).toBeInTheDocument();
  });

  it('hands the page the answered lesson in place of the pending one, and its record after a dispute', async () => {
    const answered = { ...pending, answers: [1, 1], answered_at: '2026-12-16T12:00:00Z', outcome: 'HOLD', level_after: 4 };
    const disputed = { ...answered, outcome: 'LEVEL_UP', level_after: 5, questions: [questions[0], { ...questions[1], disputed: true }] };
    fakeApi.answer('answerStudyLesson', { lesson: answered, score: { correct: 1, total: 2 }, outcome: 'HOLD', level_before: 4, level_after: 4, level_label: 'Rank 4' });
    fakeApi.answer('disputeQuestion', { score: { correct: 1, total: 1 }, level_moved: true, level_after: 5, exp_extra: 5, lesson: disputed });
    const setPendingLesson = vi.fn();
    renderOverlay({ initial: { stage: 'responder', revisando: null }, over: { setPendingLesson } });
    answerBoth();
    fireEvent.click(screen.getByRole('button', { name: 'Corrigir respostas' }));
    await settle();
    expect(setPendingLesson.mock.calls).toEqual([[answered]]);
    expect(screen.getByText('[ NÍVEL MANTIDO ]')).toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: /o gabarito está errado/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Anular questão' }));
    await settle();
    expect(setPendingLesson.mock.calls).toEqual([[answered], [disputed]]);
    // The banner follows the lesson the dispute answered with.
    expect(screen.getByText('[ NÍVEL ACIMA ]')).toBeInTheDocument();
    expect(screen.getByText('Nível 4 → 5/10: Rank 5. A próxima lição será mais dura.')).toBeInTheDocument();
  });

  it('an answer without the lesson record still hands the page the lesson marked answered', async () => {
    fakeApi.answer('answerStudyLesson', { score: { correct: 1, total: 2 }, outcome: 'HOLD', level_before: 4, level_after: 4 });
    const setPendingLesson = vi.fn();
    renderOverlay({ initial: { stage: 'responder', revisando: null }, over: { setPendingLesson } });
    answerBoth();
    fireEvent.click(screen.getByRole('button', { name: 'Corrigir respostas' }));
    await settle();
    expect(setPendingLesson).toHaveBeenCalledTimes(1);
    expect(setPendingLesson.mock.calls[0][0]).toMatchObject({ id: pending.id, answered_at: expect.any(String) });
  });

  it('a failure keeps drafts and seconds and shows the message in the stage', async () => {
    const time = manualTime();
    fakeApi.fail('answerStudyLesson', apiError(503, 'Serviço de estudo indisponível no momento.'));
    renderOverlay({ initial: { stage: 'responder', revisando: null }, time: time.deps });
    answerBoth();
    time.pass(30);
    fireEvent.click(screen.getByRole('button', { name: 'Corrigir respostas' }));
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Serviço de estudo indisponível no momento.');
    expect(readDrafts('les-9')).toEqual({ 0: 1, 1: 1 });
    expect(Number(localStorage.getItem(activeSecondsKey('les-9')))).toBeCloseTo(30);
    fakeApi.fail('answerStudyLesson', apiError(500, ''));
    fireEvent.click(screen.getByRole('button', { name: 'Corrigir respostas' }));
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Falha ao enviar as respostas.');
  });

  it('a reload that throws after the answer still lands on the result, without concept changes', async () => {
    fakeApi.answer('answerStudyLesson', { lesson: { ...pending, answers: [1, 1] }, score: { correct: 1, total: 2 }, outcome: 'HOLD' });
    renderOverlay({
      initial: { stage: 'responder', revisando: null },
      over: { reloadConcepts: vi.fn(async () => Promise.reject(new Error('falhou'))) },
    });
    answerBoth();
    fireEvent.click(screen.getByRole('button', { name: 'Corrigir respostas' }));
    await settle();
    expect(screen.queryByText('Falha ao enviar as respostas.')).toBeNull();
    expect(screen.getByText('[ NÍVEL MANTIDO ]')).toBeInTheDocument();
    // no deltas: the track's weakest concepts instead
    expect(screen.getByText('40%')).toBeInTheDocument();
    expect(readDrafts('les-9')).toEqual({});
  });

  it('a question the tutor found invalid loses its choice, in memory only', () => {
    const page = renderOverlay({ initial: { stage: 'responder', revisando: null } });
    fireEvent.click(screen.getByRole('radio', { name: /dois/ }));
    act(() => page.invalidate!(0));
    expect(screen.getByRole('radio', { name: /dois/ })).toHaveAttribute('aria-checked', 'false');
    expect(readDrafts('les-9')).toEqual({ 0: 1 });
    fireEvent.click(screen.getByRole('radio', { name: /três/ }));
    expect(readDrafts('les-9')).toEqual({ 0: 2 });
  });

  it('a hint names the current question', () => {
    const page = renderOverlay({ initial: { stage: 'responder', revisando: null } });
    fireEvent.click(screen.getByRole('button', { name: /Pedir dica/ }));
    expect(page.openTutor).toHaveBeenCalledWith(expect.objectContaining({ mode: 'hint', questionIndex: 0, contexto: 'Cálculo I · questão 1 de 2' }));
  });
});

describe('active time', () => {
  it.each<[string, HarnessOptions]>([
    ['a reopened lesson', { initial: { stage: 'ler', revisando: makeLesson({ id: 'les-old', answered_at: '2026-12-10T10:00:00Z' }) } }],
    ['with the tutor open', { tutorOpen: true }],
    ['the tree', { initial: { stage: 'arvore', revisando: null } }],
  ])('%s counts nothing', (_name, options) => {
    const time = manualTime();
    renderOverlay({ ...options, time: time.deps });
    time.pass(60);
    expect(localStorage.getItem(activeSecondsKey('les-9'))).toBeNull();
  });

  it('reading counts, every five seconds', () => {
    const time = manualTime();
    renderOverlay({ time: time.deps });
    time.pass(5);
    time.pass(5);
    expect(localStorage.getItem(activeSecondsKey('les-9'))).toBe('10');
  });
});

// A keyboard user's step replaces the control that had the focus; the focus goes to the new
// stage's heading, so a screen reader announces where the step led.
describe('the focus after each step', () => {
  const press = (name: string | RegExp) => {
    const button = screen.getByRole('button', { name });
    button.focus();
    fireEvent.click(button);
  };

  it.each<[string, HarnessOptions, () => Promise<void> | void, { level: number; name: string | RegExp }]>([
    ['"Ir para as 2 questões"', {}, () => press('Ir para as 2 questões'), { level: 2, name: 'QUESTÃO 1 DE 2' }],
    [
      'the grading of the answers',
      { initial: { stage: 'responder', revisando: null }, lesson: makeLesson({ ...pending, questions: [questions[0]] }) },
      async () => {
        fakeApi.answer('answerStudyLesson', { lesson: { ...pending, answers: [1] }, score: { correct: 1, total: 1 }, outcome: 'HOLD' });
        fireEvent.click(screen.getByRole('radio', { name: /dois/ }));
        press('Corrigir respostas');
        await settle();
      },
      { level: 2, name: /.+/ },
    ],
  ])('after %s it is on the new stage\'s heading', async (_step, options, step, heading) => {
    renderOverlay(options);
    await step();
    const target = screen.getByRole('heading', heading);
    expect(target).toHaveFocus();
    expect(target).toHaveAttribute('tabindex', '-1');
  });

  it('after opening the next lesson it is on that lesson\'s title', async () => {
    const next = makeLesson({ id: 'les-10', title: 'Derivada implícita', questions });
    fakeApi.answer('answerStudyLesson', { lesson: { ...pending, answers: [1] }, score: { correct: 1, total: 1 }, outcome: 'LEVEL_UP' });
    renderOverlay({
      initial: { stage: 'responder', revisando: null },
      lesson: makeLesson({ ...pending, questions: [questions[0]] }),
      over: { loadNextLesson: vi.fn(async () => next) },
    });
    fireEvent.click(screen.getByRole('radio', { name: /dois/ }));
    press('Corrigir respostas');
    await settle();
    press(/Abrir a próxima lição/);
    await settle();
    expect(screen.getByRole('heading', { level: 1 })).toHaveFocus();
  });

  it('a stage chosen in the header keeps the focus on its tab', () => {
    renderOverlay();
    const tab = nav().getByRole('button', { name: /Responder/ });
    tab.focus();
    fireEvent.click(tab);
    expect(screen.getByText('QUESTÃO 1 DE 2')).toBeInTheDocument();
    expect(tab).toHaveFocus();
  });
});

describe('a reopened lesson and disputes', () => {
  const answered = makeLesson({
    id: 'les-5',
    level: 4,
    level_after: 4,
    answered_at: '2026-12-12T10:00:00Z',
    outcome: 'HOLD',
    score_correct: 1,
    score_total: 2,
    study_seconds: 300,
    questions,
    answers: [1, 2],
  });
  const reopened = { initial: { stage: 'resultado' as const, revisando: answered } };

  it('shows its stored result, its weakest concepts and offers generating instead of opening', () => {
    renderOverlay(reopened);
    expect(screen.getByText('5min de estudo')).toBeInTheDocument();
    expect(screen.queryByText(/pontos$/)).toBeNull();
    expect(screen.getByText('40%')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Gerar próxima agora' })).toBeInTheDocument();
    expect(nav().getByRole('button', { name: /Responder/ })).toBeDisabled();
    expect(nav().getByRole('button', { name: /Ler/ })).toBeEnabled();
    const lines = screen.getAllByText(/Você marcou/, { selector: 'p' }).map((p) => p.textContent);
    expect(lines).toEqual(['Você marcou dois.', 'Você marcou sete · gabarito: cinco']);
  });

  it('a dispute that moved the level reports it; the question shows annulled even without a lesson in the answer', async () => {
    fakeApi.answer('disputeQuestion', { score: { correct: 1, total: 1 }, level_moved: true, level_after: 5, exp_extra: 5 });
    const page = renderOverlay(reopened);
    fireEvent.click(screen.getByRole('button', { name: /o gabarito está errado/ }));
    const field = screen.getByPlaceholderText('Por que o gabarito está errado? (opcional)');
    expect(field).toHaveFocus();
    fireEvent.change(field, { target: { value: 'Seis também serve.' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await settle();
    expect(fakeApi.callsOf('disputeQuestion')).toEqual([['les-5', 1, 'Seis também serve.']]);
    expect(page.showAlert).toHaveBeenCalledWith('Questão anulada. Placar refeito: 1/1: nível 5/10. +5 pontos de acerto.');
    expect(screen.getByText(/questão anulada: fora da conta/)).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /o gabarito está errado/ })).toBeNull();
    expect(screen.getByLabelText('Placar 1 de 1')).toBeInTheDocument();
  });

  it('a dispute after a later lesson says the level stayed; a failure alerts and changes nothing', async () => {
    fakeApi.answerOnce('disputeQuestion', { score: { correct: 1, total: 1 }, level_moved: false, level_after: 4 });
    const page = renderOverlay(reopened);
    fireEvent.click(screen.getByRole('button', { name: /o gabarito está errado/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Anular questão' }));
    await settle();
    expect(page.showAlert).toHaveBeenLastCalledWith(
      'Questão anulada e placar refeito (1/1). O nível não voltou atrás porque outra lição já correu depois desta.',
    );
    expect(fakeApi.callsOf('disputeQuestion')[0]).toEqual(['les-5', 1, '']);
  });

  it('a failed dispute alerts with its message, or the fallback', async () => {
    fakeApi.fail('disputeQuestion', apiError(500, ''));
    const page = renderOverlay(reopened);
    fireEvent.click(screen.getByRole('button', { name: /o gabarito está errado/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Anular questão' }));
    await settle();
    expect(page.showAlert).toHaveBeenCalledWith('Falha ao contestar.');
    expect(screen.getByRole('button', { name: 'Anular questão' })).toBeEnabled();
    expect(screen.getByLabelText('Placar 1 de 2')).toBeInTheDocument();
  });
});

describe('the next lesson', () => {
  it('opens it at reading with fresh answers', async () => {
    const next = makeLesson({ id: 'les-10', title: 'Derivada implícita', questions });
    fakeApi.answer('answerStudyLesson', { lesson: { ...pending, answers: [1, 1] }, score: { correct: 2, total: 2 }, outcome: 'LEVEL_UP', level_before: 4, level_after: 5 });
    // The page's loader puts the next lesson in the pending one's place.
    const loadNextLesson = vi.fn(async () => (opened.show!(next), next));
    const opened = renderOverlay({ initial: { stage: 'responder', revisando: null }, over: { loadNextLesson } });
    fireEvent.click(screen.getByRole('radio', { name: /dois/ }));
    fireEvent.click(screen.getByRole('button', { name: /Próxima/ }));
    fireEvent.click(screen.getByRole('radio', { name: /seis/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Corrigir respostas' }));
    await settle();
    fireEvent.click(screen.getByRole('button', { name: /Abrir a próxima lição/ }));
    await settle();
    expect(screen.getByRole('heading', { name: 'Derivada implícita' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Ir para as 2 questões' })).toBeInTheDocument();
  });
});
