import { fireEvent, screen } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import type { ChatMessage } from './conversationStore';
import { MessageView, type MessageViewProps } from './MessageView';

const reply = (over: Partial<ChatMessage> = {}): ChatMessage => ({ id: 'm-2', role: 'assistant', content: '', ...over });

function show(msg: ChatMessage, over: Partial<MessageViewProps> = {}) {
  const props: MessageViewProps = { msg, isLast: true, onRetry: vi.fn(), voice: false, playing: false, onSpeak: vi.fn(), ...over };
  renderStrict(<MessageView {...props} />);
  return props;
}

const PREPARING = 'Preparando sua resposta…';
const ANALYSING = 'Analisando seu pedido…';
const running = { id: 't-1', name: 'view_board', args: '{}' };

describe('the waiting texts', () => {
  test.each<[string, Partial<ChatMessage>, string | null]>([
    ['streaming with nothing yet', { streaming: true }, PREPARING],
    ['thinking with no content', { streaming: true, thinking: true }, ANALYSING],
    ['thinking while a tool runs', { streaming: true, thinking: true, tools: [running] }, ANALYSING],
    ['streaming with a tool call', { streaming: true, tools: [running] }, null],
    ['streaming with content', { streaming: true, content: 'Olá' }, null],
    ['thinking with content', { streaming: true, thinking: true, content: 'Olá' }, null],
    ['done and empty', {}, null],
  ])('%s: %s', (_name, over, shown) => {
    show(reply(over));
    const texts = [PREPARING, ANALYSING].filter((text) => screen.queryByText(text) !== null);
    expect(texts).toEqual(shown === null ? [] : [shown]);
  });
});

test('the reasoning stays hidden while the reply streams and opens after it', () => {
  show(reply({ streaming: true, content: 'Parte', reasoning: 'Pensei em três passos.' }));
  expect(screen.queryByText('🧠 Detalhes da resposta')).toBeNull();
  expect(screen.queryByText('Pensei em três passos.')).toBeNull();
});

test('after streaming the reasoning is a collapsed block with the text as written', () => {
  show(reply({ content: 'Pronto', reasoning: 'Pensei em <b>três</b> passos.' }));
  const summary = screen.getByText('🧠 Detalhes da resposta');
  const details = summary.closest('details')!;
  expect(details.open).toBe(false);
  expect(details.querySelector('pre')).toHaveTextContent('Pensei em <b>três</b> passos.');
});

test.each([
  [true, ['Tentar de novo']],
  [false, []],
])('a failed reply, last %s: its error, and a retry only on the last message', (isLast, buttons) => {
  const props = show(reply({ error: 'Falha na conexão.' }), { isLast });
  expect(screen.getByRole('alert')).toHaveTextContent('Falha na conexão.');
  expect(screen.queryAllByRole('button').map((b) => b.textContent)).toEqual(buttons);
  if (isLast) {
    fireEvent.click(screen.getByRole('button', { name: 'Tentar de novo' }));
    expect(props.onRetry).toHaveBeenCalledTimes(1);
  }
});

test.each([
  [{ voice: true, playing: false }, { content: 'Oi' }, ['ouvir']],
  [{ voice: true, playing: true }, { content: 'Oi' }, ['parar']],
  [{ voice: true, playing: false }, { content: 'Oi', streaming: true }, []],
  [{ voice: false, playing: false }, { content: 'Oi' }, []],
])('speech %j on %j offers %j', (speech, over, buttons) => {
  const props = show(reply(over), speech);
  expect(screen.queryAllByRole('button').map((b) => b.textContent)).toEqual(buttons);
  if (buttons.length > 0) {
    fireEvent.click(screen.getByRole('button'));
    expect(props.onSpeak).toHaveBeenCalledWith('m-2', 'Oi');
  }
});
