import { applyAguiEvent, RUN_ERROR_TEXT } from './aguiEvents';
import type { AguiEvent } from './aguiStream';
import type { ChatMessage } from './conversationStore';

const base: ChatMessage = {
  id: 'r',
  role: 'assistant',
  content: 'Olá',
  tools: [{ id: 'c1', name: 'view_board', args: '{"a"' }],
  streaming: true,
};

test.each<{ name: string; event: AguiEvent; change: Partial<ChatMessage>; reply?: string; online?: boolean; unauthorized?: boolean }>([
  { name: 'text delta', event: { type: 'TEXT_MESSAGE_CONTENT', delta: ', tudo bem?' }, change: { content: 'Olá, tudo bem?' }, reply: ', tudo bem?' },
  { name: 'lower-case type', event: { type: 'text_message_content', delta: '!' }, change: { content: 'Olá!' }, reply: '!' },
  { name: 'an empty delta wins over content', event: { type: 'TEXT_MESSAGE_CONTENT', delta: '', content: 'x' }, change: {}, reply: '' },
  { name: 'a null delta gives way to content', event: { type: 'TEXT_MESSAGE_CONTENT', delta: null, content: ' mundo' }, change: { content: 'Olá mundo' }, reply: ' mundo' },
  { name: 'neither delta nor content', event: { type: 'TEXT_MESSAGE_CONTENT' }, change: {}, reply: '' },
  { name: 'an object delta adds nothing', event: { type: 'TEXT_MESSAGE_CONTENT', delta: { text: 'x' } }, change: {}, reply: '' },
  { name: 'a number content adds nothing', event: { type: 'TEXT_MESSAGE_CONTENT', content: 42 }, change: {}, reply: '' },
  { name: 'an object reasoning fragment adds nothing', event: { type: 'REASONING_MESSAGE_CONTENT', delta: [1] }, change: { reasoning: '' } },
  { name: 'reasoning starts', event: { type: 'REASONING_START' }, change: { thinking: true } },
  { name: 'reasoning message starts', event: { type: 'REASONING_MESSAGE_START' }, change: { thinking: true } },
  { name: 'reasoning text', event: { type: 'REASONING_MESSAGE_CONTENT', delta: 'pensando' }, change: { reasoning: 'pensando' } },
  { name: 'reasoning ends', event: { type: 'REASONING_END' }, change: { thinking: false } },
  { name: 'reasoning message ends', event: { type: 'REASONING_MESSAGE_END' }, change: { thinking: false } },
  {
    name: 'tool call without a name',
    event: { type: 'TOOL_CALL_START', toolCallId: 'c2' },
    change: { tools: [...base.tools!, { id: 'c2', name: 'tool', args: '' }] },
  },
  { name: 'tool arguments', event: { type: 'TOOL_CALL_ARGS', toolCallId: 'c1', delta: ':1}' }, change: { tools: [{ id: 'c1', name: 'view_board', args: '{"a":1}' }] } },
  { name: 'arguments of an unknown call', event: { type: 'TOOL_CALL_ARGS', toolCallId: 'zz', delta: 'x' }, change: {} },
  { name: 'text result', event: { type: 'TOOL_CALL_RESULT', toolCallId: 'c1', content: 'ok' }, change: { tools: [{ ...base.tools![0], result: 'ok' }] } },
  {
    name: 'object result as indented JSON',
    event: { type: 'TOOL_CALL_RESULT', toolCallId: 'c1', content: { total: 2 } },
    change: { tools: [{ ...base.tools![0], result: '{\n  "total": 2\n}' }] },
  },
  { name: 'result of an unknown call', event: { type: 'TOOL_CALL_RESULT', toolCallId: 'zz', content: 'x' }, change: {} },
  { name: 'run started', event: { type: 'RUN_STARTED' }, change: {}, online: true },
  { name: 'run error with a message', event: { type: 'RUN_ERROR', message: 'Falhou.' }, change: { streaming: false, thinking: false, error: 'Falhou.' } },
  { name: 'run error 401 without a message', event: { type: 'RUN_ERROR', status: 401 }, change: { streaming: false, thinking: false, error: RUN_ERROR_TEXT }, unauthorized: true },
  { name: 'run error with a blank message', event: { type: 'RUN_ERROR', message: '  ' }, change: { streaming: false, thinking: false, error: RUN_ERROR_TEXT } },
  { name: 'run finished', event: { type: 'RUN_FINISHED' }, change: { streaming: false } },
  { name: 'an unknown type', event: { type: 'STATE_SNAPSHOT', delta: 'x' }, change: {} },
])('$name', ({ event, change, reply = '', online = false, unauthorized = false }) => {
  const step = applyAguiEvent(base, event);
  expect(step.message).toEqual({ ...base, ...change });
  expect(step.replyText).toBe(reply);
  expect(step.online).toBe(online);
  expect(step.unauthorized).toBe(unauthorized);
});
