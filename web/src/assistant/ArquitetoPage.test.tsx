import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { DRAFT_DELAY_MS } from '../core/draftStore';
import { renderStrict } from '../test/renderStrict';
import { fakeApi } from '../test/fakeApi';
import { signInAs } from '../test/fakeSession';
import { ACTIVE_HUNT_KEY, HUNT_KICKOFF_KEY } from '../game/hunts';
import type { AguiRunInput } from './assistantApi';
import { SESSIONS_KEY, type ChatSession } from './conversationStore';
import ArquitetoPage from './ArquitetoPage';

const runs: { input: AguiRunInput; mestre: boolean }[] = [];

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

function answerRuns() {
  fakeApi.answer('runAgui', ([input, options]: unknown[]) => {
    runs.push({ input: input as AguiRunInput, mestre: (options as { mestre: boolean }).mestre });
    const text = ['RUN_STARTED', 'TEXT_MESSAGE_CONTENT', 'RUN_FINISHED']
      .map((type) => `data: ${JSON.stringify({ type, delta: 'Vamos lá.' })}\n\n`)
      .join('');
    return new Response(text).body;
  });
  fakeApi.answer('fetchChatSpeech', new Blob(['wav']));
}
vi.mock('../core/AuthProvider', () => ({ useAuth: () => ({ token: 'token-u1', user: { user_id: 'u1', email: 'u1@example.com', name: 'U' } }) }));
vi.mock('../game/HuntProvider', () => ({
  useHunts: () => ({ hunt: null, remainingSeconds: 0, elapsedSeconds: 0, expired: false, openPanel: () => {} }),
}));

const sessions = () => JSON.parse(localStorage.getItem(SESSIONS_KEY) ?? '[]') as ChatSession[];

beforeEach(async () => {
  localStorage.clear();
  runs.length = 0;
  fakeApi.reset();
  fakeApi.answer('chatStatus', { online: true }).answer('ttsStatus', { enabled: false });
  answerRuns();
  await signInAs('u1');
});

test('a kick-off for the running card opens one guided conversation and posts one guided message, in strict mode', async () => {
  localStorage.setItem(ACTIVE_HUNT_KEY, JSON.stringify({ cardId: 'c-3', cardName: '(8) Física', plannedMinutes: 20, startedAt: Date.now(), url: '' }));
  localStorage.setItem(HUNT_KICKOFF_KEY, JSON.stringify({ cardId: 'c-3', cardName: 'Lista de física', minutes: 20, url: '' }));
  renderStrict(<ArquitetoPage getBoardStats={fakeApi.endpoint('getBoardStats')} />);
  await screen.findByText('Vamos lá.');
  expect(runs).toHaveLength(1);
  expect(runs[0].mestre).toBe(true);
  expect(runs[0].input.messages[0].content).toBe('SESSÃO GUIADA INICIADA: 20 min\nCard: Lista de física\nMe ajude a estudar nesta sessão.');
  expect(sessions().filter((s) => s.mestre).map((s) => s.title)).toEqual(['⚔ Lista de física']);
  expect(localStorage.getItem(HUNT_KICKOFF_KEY)).toBeNull();
});

test('the initial request is sent once over re-renders, in its own conversation', async () => {
  const consumed = vi.fn();
  const request = { id: 'req-1', title: 'Finalizar sprint', message: 'Finalize a sprint atual.' };
  const view = renderStrict(<ArquitetoPage initialRequest={request} onRequestConsumed={consumed} getBoardStats={fakeApi.endpoint('getBoardStats')} />);
  for (let i = 0; i < 5; i += 1) {
    view.rerender(<ArquitetoPage initialRequest={request} onRequestConsumed={consumed} getBoardStats={fakeApi.endpoint('getBoardStats')} />);
  }
  await waitFor(() => expect(runs).toHaveLength(1));
  const conversation = sessions().find((s) => s.title === 'Finalizar sprint');
  expect(runs[0].input).toMatchObject({ threadId: conversation?.id, messages: [{ content: 'Finalize a sprint atual.' }] });
  expect(consumed).toHaveBeenCalledTimes(1);
  expect(sessions().filter((s) => s.title === 'Finalizar sprint')).toHaveLength(1);
});

test('with the profile failing only the board chips show', async () => {
  fakeApi.fail('getGameProfile', 500).answer('getBoardStats', { streak_days: 4, cards_completed_week: 3 });
  renderStrict(<ArquitetoPage getBoardStats={fakeApi.endpoint('getBoardStats')} />);
  await screen.findByText('✅ 3 na semana');
  expect(screen.getByText('🔥 4d')).toBeInTheDocument();
  expect(screen.queryByText(/^Lv /)).toBeNull();
  expect(screen.queryByText(/^⚡/)).toBeNull();
  expect(await screen.findByText('online')).toBeInTheDocument();
});

test('the message being written comes back when the page opens again; sending it removes its draft', async () => {
  const first = renderStrict(<ArquitetoPage getBoardStats={fakeApi.endpoint('getBoardStats')} />);
  fireEvent.change(await screen.findByRole('textbox', { name: 'Mensagem' }), { target: { value: 'Explique a integral' } });
  await act(() => new Promise((resolve) => setTimeout(resolve, DRAFT_DELAY_MS)));
  first.unmount();

  renderStrict(<ArquitetoPage getBoardStats={fakeApi.endpoint('getBoardStats')} />);
  const field = await screen.findByRole('textbox', { name: 'Mensagem' });
  expect(field).toHaveValue('Explique a integral');
  fireEvent.click(screen.getByRole('button', { name: 'Enviar' }));
  await waitFor(() => expect(runs).toHaveLength(1));
  expect(field).toHaveValue('');
  expect(localStorage.getItem('qm:draft:u1:assistant-composer')).toBeNull();
});
