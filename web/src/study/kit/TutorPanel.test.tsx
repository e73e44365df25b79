import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeApi } from '../../test/fakeApi';
import { signInAs } from '../../test/fakeSession';
import { settle } from '../../test/settle';
import { makeDoubt, makeTeachingJob, makeTeachingResult } from '../../test/studyRecords';
import type { TeachingJob } from './teaching';
import { TutorPanel, type TutorPanelProps } from './TutorPanel';

vi.mock('../../core/api', () => import('../../test/fakeApi').then((m) => m.apiModule()));

const track = { id: 'trk-1' };
const lesson = { id: 'les-1' };
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

const running = (over: Partial<TeachingJob> = {}) =>
  makeTeachingJob({ id: 'tj-1', status: 'RUNNING', result: { partial_answer: 'Começando…' }, ...over });
const ready = (over: Partial<TeachingJob> = {}) =>
  makeTeachingJob({ id: 'tj-1', result: makeTeachingResult({ answer: 'Resposta completa.', doubt: makeDoubt({ id: 'dv-9' }) }), ...over });

function panel(over: Partial<TutorPanelProps> = {}) {
  const props: TutorPanelProps = {
    track,
    lesson,
    excerpt: 'desce o expoente',
    onClose: vi.fn(),
    onRegistrada: vi.fn(),
    onGuardada: vi.fn(),
    onQuestionReviewed: vi.fn(),
    ...over,
  };
  return { props, ...render(<TutorPanel {...props} />) };
}

const tick = async () => {
  await act(async () => {
    vi.advanceTimersByTime(1500);
  });
  await settle();
};

const type = (text: string) => fireEvent.change(screen.getByRole('textbox'), { target: { value: text } });
const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));
const bodies = () => fakeApi.callsOf('askStudyDoubt').map((args) => args[0] as Record<string, unknown>);

beforeEach(async () => {
  fakeApi.reset();
  window.localStorage.clear();
  await signInAs('u-1');
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('TutorPanel', () => {
  it('asks with a fresh key, stores the job, polls to READY and calls back once', async () => {
    fakeApi.answer('askStudyDoubt', makeTeachingJob({ id: 'tj-1', status: 'QUEUED', result: null }));
    fakeApi.answerOnce('getTeachingJob', running()).answer('getTeachingJob', ready());
    fakeApi.answer('getTeachingConversation', {
      messages: ['antes', 'resposta antes', 'agora', 'resposta agora'].map((content, i) => ({ id: i, role: i % 2 ? 'assistant' : 'user', content })),
    });
    const { props } = panel();
    expect(screen.getByRole('dialog', { name: 'Dúvida para o Assistente' })).toBeInTheDocument();
    type('  Por que?  ');
    press('Explicar');
    await settle();
    expect(bodies()[0]).toEqual({
      track_id: 'trk-1',
      lesson_id: 'les-1',
      conversation_id: null,
      excerpt: 'desce o expoente',
      question: 'Por que?',
      hint: false,
      format: 'auto',
      idempotency_key: expect.stringMatching(UUID),
    });
    expect(window.localStorage.getItem('qm:tutor:u-1:trk-1:les-1')).toBe('tj-1');
    expect(screen.getByText('O professor está preparando a explicação…')).toBeInTheDocument();

    await tick();
    expect(screen.getByText('Começando…')).toBeInTheDocument();
    expect(screen.getByText(/O professor está escrevendo\. Você pode fechar e voltar\./)).toBeInTheDocument();
    await tick();
    expect(screen.getByText('Resposta completa.')).toBeInTheDocument();
    expect(props.onRegistrada).toHaveBeenCalledTimes(1);
    expect(props.onRegistrada).toHaveBeenCalledWith(expect.objectContaining({ id: 'dv-9' }));
    expect(props.onQuestionReviewed).not.toHaveBeenCalled();
    expect(screen.getByText('Conversa anterior · 2 mensagens')).toBeInTheDocument();
    expect(screen.getByText('Esta explicação resolveu sua dúvida?')).toBeInTheDocument();
    await tick();
    expect(fakeApi.callsOf('getTeachingJob')).toHaveLength(2);

    // The next question continues the conversation with a new key.
    press('Perguntar outra');
    type('E depois?');
    press('Explicar');
    await settle();
    expect(bodies()[1]).toMatchObject({ conversation_id: 'conv-1', question: 'E depois?' });
    expect(bodies()[1].idempotency_key).not.toBe(bodies()[0].idempotency_key);
  });

  it('sends hints per question, an empty one included, and hands a question check its review', async () => {
    const review = { status: 'invalid', message: 'Questão anulada.' };
    fakeApi.answer('askStudyDoubt', makeTeachingJob({ id: 'tj-h', status: 'QUEUED', result: null }));
    fakeApi.answer('getTeachingJob', ready({ id: 'tj-h', result: makeTeachingResult({ answer: 'Pista.', question_review: review }) }));
    const { props } = panel({ mode: 'hint', questionIndex: 2, excerpt: '' });
    expect(screen.getByRole('dialog', { name: 'Dica do Assistente' })).toBeInTheDocument();
    expect(screen.queryByText('Formato')).not.toBeInTheDocument();
    press('Pedir dica');
    await settle();
    expect(bodies()[0]).toMatchObject({ question: '', hint: true, question_index: 2, review_only: false });
    expect(window.localStorage.getItem('qm:tutor:u-1:trk-1:les-1:question:2')).toBe('tj-h');
    expect(window.localStorage.getItem('qm:tutor:u-1:trk-1:les-1')).toBeNull();
    await tick();
    expect(props.onQuestionReviewed).toHaveBeenCalledTimes(1);
    expect(props.onQuestionReviewed).toHaveBeenCalledWith(review);
    expect(screen.getByRole('button', { name: 'Revisar esta questão' })).toBeDisabled();
    expect(screen.queryByRole('button', { name: 'Guardar para revisar' })).not.toBeInTheDocument();
  });

  it('asks for the question check with review_only, and shows an unavailable review', async () => {
    fakeApi.answer('askStudyDoubt', makeTeachingJob({ id: 'tj-r', status: 'QUEUED', result: null }));
    fakeApi.answer('getTeachingJob', ready({ id: 'tj-r', result: makeTeachingResult({ answer: 'Sem checagem.', question_review: { status: 'unavailable', message: 'Verificação indisponível.' } }) }));
    panel({ mode: 'hint', questionIndex: 0, excerpt: '' });
    press('Revisar esta questão');
    await settle();
    expect(bodies()[0]).toMatchObject({ question: 'Verifique se esta questão e suas alternativas estão corretas.', question_index: 0, review_only: true });
    await tick();
    expect(screen.getByRole('status', { name: '' })).toHaveTextContent('Verificação indisponível.');
    expect(screen.getByRole('button', { name: 'Revisar esta questão' })).toBeEnabled();
  });

  it('in hint mode without a whole-number index ties nothing to a question', async () => {
    fakeApi.answer('askStudyDoubt', makeTeachingJob({ id: 'tj-x', status: 'QUEUED', result: null }));
    panel({ mode: 'hint', questionIndex: 1.5, lesson: null, excerpt: '' });
    expect(screen.queryByRole('button', { name: 'Revisar esta questão' })).not.toBeInTheDocument();
    press('Pedir dica');
    await settle();
    expect(bodies()[0]).not.toHaveProperty('question_index');
    expect(bodies()[0]).not.toHaveProperty('review_only');
    expect(window.localStorage.getItem('qm:tutor:u-1:trk-1:track')).toBe('tj-x');
  });

  it('does not send an empty help question', async () => {
    panel({ mode: 'help', excerpt: '' });
    expect(screen.getByRole('dialog', { name: 'Assistente' })).toBeInTheDocument();
    expect(screen.getByPlaceholderText('Pergunte qualquer coisa sobre esta lição')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Perguntar' })).toBeDisabled();
    fireEvent.keyDown(screen.getByRole('textbox'), { key: 'Enter', ctrlKey: true });
    type('   ');
    fireEvent.keyDown(screen.getByRole('textbox'), { key: 'Enter', ctrlKey: true });
    await settle();
    expect(bodies()).toEqual([]);
    type('O que é limite?');
    fireEvent.keyDown(screen.getByRole('textbox'), { key: 'Enter', metaKey: true });
    await settle();
    expect(bodies()[0]).toMatchObject({ question: 'O que é limite?' });
  });

  it('stops polling when closed and resumes the stored job when reopened', async () => {
    fakeApi.answer('askStudyDoubt', makeTeachingJob({ id: 'tj-1', status: 'QUEUED', result: null }));
    fakeApi.answer('getTeachingJob', running());
    const first = panel();
    press('Explicar');
    await settle();
    first.unmount();
    await tick();
    await tick();
    expect(fakeApi.callsOf('getTeachingJob')).toEqual([]);

    fakeApi.answerOnce('getTeachingJob', running()).answer('getTeachingJob', ready());
    const { props } = panel();
    await settle();
    expect(fakeApi.callsOf('getTeachingJob')).toEqual([['tj-1']]);
    expect(screen.getByText('Começando…')).toBeInTheDocument();
    await tick();
    expect(screen.getByText('Resposta completa.')).toBeInTheDocument();
    expect(props.onRegistrada).toHaveBeenCalledTimes(1);
  });

  it('ignores a resumed job that answers after a newer question was asked', async () => {
    window.localStorage.setItem('qm:tutor:u-1:trk-1:les-1', 'tj-old');
    const old = fakeApi.hold('getTeachingJob');
    fakeApi.answer('askStudyDoubt', makeTeachingJob({ id: 'tj-new', status: 'QUEUED', result: null }));
    const { props } = panel();
    await old.called;
    press('Explicar');
    await settle();
    old.resolve(ready({ id: 'tj-old', result: makeTeachingResult({ answer: 'Resposta velha.', doubt: makeDoubt() }) }));
    await settle();
    expect(screen.queryByText('Resposta velha.')).not.toBeInTheDocument();
    expect(props.onRegistrada).not.toHaveBeenCalled();
    expect(screen.getByText('O professor está preparando a explicação…')).toBeInTheDocument();
  });

  it('shows job failures and a failed read while polling, silent on a signed-out session', async () => {
    const cases: [string, () => void, string | null][] = [
      ['error', () => fakeApi.answer('getTeachingJob', makeTeachingJob({ status: 'ERROR', error: { message: 'Falhou no modelo.' }, result: null })), 'Falhou no modelo.'],
      ['cancelled', () => fakeApi.answer('getTeachingJob', makeTeachingJob({ status: 'CANCELLED', result: null })), 'A operação foi cancelada.'],
      ['read fails', () => fakeApi.fail('getTeachingJob', 503, 'Professor fora do ar.'), 'Professor fora do ar.'],
      ['signed out', () => fakeApi.fail('getTeachingJob', 401), null],
      ['session changed', () => fakeApi.fail('getTeachingJob', 499), null],
    ];
    for (const [name, script, shown] of cases) {
      fakeApi.reset();
      window.localStorage.removeItem('qm:tutor:u-1:trk-1:les-1');
      fakeApi.answer('askStudyDoubt', makeTeachingJob({ status: 'QUEUED', result: null }));
      script();
      const view = panel();
      press('Explicar');
      await settle();
      await tick();
      if (shown === null) expect(screen.queryByRole('alert'), name).not.toBeInTheDocument();
      else expect(screen.getByRole('alert'), name).toHaveTextContent(shown);
      // Busy is off: the panel is back to asking.
      expect(screen.getByRole('button', { name: 'Explicar' }), name).toBeEnabled();
      await tick();
      expect(fakeApi.callsOf('getTeachingJob'), name).toHaveLength(1);
      view.unmount();
    }
  });

  it('reports a failed ask with the service message, else its own', async () => {
    fakeApi.failOnce('askStudyDoubt', 500, 'Fila cheia.').failOnce('askStudyDoubt', new Error(''));
    panel();
    press('Explicar');
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Fila cheia.');
    press('Explicar');
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('O Assistente não respondeu. Tente de novo.');
    expect(window.localStorage.getItem('qm:tutor:u-1:trk-1:les-1')).toBeNull();
  });

  it('saves the recorded doubt for review once, and says when saving failed', async () => {
    fakeApi.answer('askStudyDoubt', makeTeachingJob({ status: 'QUEUED', result: null }));
    fakeApi.answer('getTeachingJob', ready());
    fakeApi.answer('getTeachingConversation', { messages: [{ id: 1, role: 'user', content: 'q' }, { id: 2, role: 'assistant', content: 'a' }] });
    fakeApi.failOnce('doubtToReviewItem', new Error('')).answer('doubtToReviewItem', { item_id: 'rv-3' });
    const { props } = panel();
    press('Explicar');
    await settle();
    await tick();
    expect(screen.queryByText(/Conversa anterior/)).not.toBeInTheDocument();
    press('Guardar para revisar');
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Falha ao guardar para revisão.');
    press('Guardar para revisar');
    await settle();
    expect(fakeApi.callsOf('doubtToReviewItem')).toEqual([['dv-9'], ['dv-9']]);
    expect(props.onGuardada).toHaveBeenCalledWith('dv-9', 'rv-3');
    expect(screen.getByText('Virou item de revisão: volta na véspera do esquecimento.')).toBeInTheDocument();
  });

  it('shows an existing doubt without asking or resuming, and closes by Escape and the backdrop', async () => {
    window.localStorage.setItem('qm:tutor:u-1:trk-1:les-1', 'tj-1');
    const { props } = panel({ existing: makeDoubt({ review_item_id: 'rv-1' }) });
    await settle();
    expect(fakeApi.names()).toEqual([]);
    expect(screen.getByText('Porque a potência perde um grau a cada derivada.')).toBeInTheDocument();
    expect(screen.getByText('Virou item de revisão: volta na véspera do esquecimento.')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Perguntar outra' })).not.toBeInTheDocument();
    fireEvent.keyDown(document, { key: 'Escape' });
    fireEvent.click(screen.getByTestId('tutor-backdrop'));
    expect(props.onClose).toHaveBeenCalledTimes(2);
    press('Continuar a conversa no Assistente…');
    expect(window.location.hash).toBe('#/architect');
  });
});
