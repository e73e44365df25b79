// Folds one event of a run into the assistant message being written. Pure: what the event asks of
// the page beyond the message (the assistant is online, the session expired) comes back as flags.
import type { AguiEvent } from './aguiStream';
import type { ChatMessage, ToolCall } from './conversationStore';

export const RUN_ERROR_TEXT = 'Quillmark interrompeu a transmissão.';

export interface AguiStep {
  message: ChatMessage;
  /** Reply text this event added (to the collected reply of the run). */
  replyText: string;
  online: boolean;
  unauthorized: boolean;
}

// `delta` when present and not null (an empty one counts), else `content` by the same rule. A
// fragment that is not text (an object, a number) adds nothing: it has no words to show.
function chosenText(event: AguiEvent): string {
  for (const value of [event.delta, event.content]) {
    if (value === undefined || value === null) continue;
    return typeof value === 'string' ? value : '';
  }
  return '';
}

function idOf(value: unknown): string {
  return typeof value === 'string' ? value : value === undefined || value === null ? '' : String(value);
}

function resultText(content: unknown): string {
  if (typeof content === 'string') return content;
  if (content === undefined) return '';
  return JSON.stringify(content, null, 2) ?? '';
}

function withTool(message: ChatMessage, id: string, change: (tool: ToolCall) => ToolCall): ChatMessage {
  const tools = message.tools ?? [];
  if (!tools.some((t) => t.id === id)) return message;
  return { ...message, tools: tools.map((t) => (t.id === id ? change(t) : t)) };
}

export function applyAguiEvent(message: ChatMessage, event: AguiEvent): AguiStep {
  const step: AguiStep = { message, replyText: '', online: false, unauthorized: false };
  const type = typeof event.type === 'string' ? event.type.toUpperCase() : '';
  switch (type) {
    case 'TEXT_MESSAGE_CONTENT': {
      const text = chosenText(event);
      step.replyText = text;
      if (text !== '') step.message = { ...message, content: message.content + text };
      return step;
    }
    case 'REASONING_START':
    case 'REASONING_MESSAGE_START':
      step.message = { ...message, thinking: true };
      return step;
    case 'REASONING_MESSAGE_CONTENT': {
      const text = chosenText(event);
      step.message = { ...message, reasoning: (message.reasoning ?? '') + text };
      return step;
    }
    case 'REASONING_END':
    case 'REASONING_MESSAGE_END':
      step.message = { ...message, thinking: false };
      return step;
    case 'TOOL_CALL_START': {
      const name = typeof event.toolCallName === 'string' && event.toolCallName !== '' ? event.toolCallName : 'tool';
      step.message = { ...message, tools: [...(message.tools ?? []), { id: idOf(event.toolCallId), name, args: '' }] };
      return step;
    }
    case 'TOOL_CALL_ARGS': {
      const delta = typeof event.delta === 'string' ? event.delta : '';
      if (delta !== '') step.message = withTool(message, idOf(event.toolCallId), (t) => ({ ...t, args: t.args + delta }));
      return step;
    }
    case 'TOOL_CALL_RESULT':
      step.message = withTool(message, idOf(event.toolCallId), (t) => ({ ...t, result: resultText(event.content) }));
      return step;
    case 'RUN_STARTED':
      step.online = true;
      return step;
    case 'RUN_ERROR': {
      step.unauthorized = Number(event.status) === 401;
      const text = typeof event.message === 'string' && event.message.trim() !== '' ? event.message : RUN_ERROR_TEXT;
      step.message = { ...message, streaming: false, thinking: false, error: text };
      return step;
    }
    case 'RUN_FINISHED':
      step.message = { ...message, streaming: false };
      return step;
    default:
      return step;
  }
}
