import { Robot, WarningCircle } from '@phosphor-icons/react';
import { ShownText } from '../core/ShownText';
import type { ChatMessage } from './conversationStore';
import { MessageRenderer } from './MessageRenderer';
import { ToolCallView } from './ToolCallView';

export interface MessageViewProps {
  msg: ChatMessage;
  isLast: boolean;
  onRetry: () => void;
  /** Speech is available. */
  voice: boolean;
  /** This message is being spoken. */
  playing: boolean;
  onSpeak: (messageId: string, content: string) => void;
}

const waiting = { fontSize: 13, color: 'var(--color-neutral-400)' } as const;

export function MessageView({ msg, isLast, onRetry, voice, playing, onSpeak }: MessageViewProps) {
  if (msg.role === 'user') {
    return (
      <div className="flex justify-end" data-message="user">
        <div
          style={{
            maxWidth: '78%',
            padding: '8px 12px',
            background: 'var(--color-accent)',
            color: 'white',
            borderRadius: '14px 14px 4px 14px',
            overflowWrap: 'anywhere',
          }}
        >
          <MessageRenderer content={msg.content} />
        </div>
      </div>
    );
  }
  const tools = msg.tools ?? [];
  const reasoning = msg.reasoning ?? '';
  return (
    <div className="flex items-start gap-2" data-message="assistant" aria-busy={msg.streaming ? true : undefined}>
      <span
        aria-hidden="true"
        className="flex shrink-0 items-center justify-center"
        style={{ width: 28, height: 28, borderRadius: 999, background: 'color-mix(in srgb, var(--color-accent) 18%, transparent)' }}
      >
        <Robot size={16} />
      </span>
      <div className="flex min-w-0 flex-1 flex-col gap-2">
        {msg.streaming && !msg.thinking && msg.content === '' && tools.length === 0 && (
          <span className="animate-pulse" style={waiting}>
            Preparando sua resposta…
          </span>
        )}
        {msg.thinking && msg.content === '' && (
          <span className="animate-pulse" style={waiting}>
            Analisando seu pedido…
          </span>
        )}
        {reasoning !== '' && !msg.streaming && (
          <details>
            <summary className="cursor-pointer" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
              🧠 Detalhes da resposta
            </summary>
            <pre style={{ whiteSpace: 'pre-wrap', fontSize: 12, margin: '6px 0 0', color: 'var(--color-neutral-400)' }}><ShownText text={reasoning} /></pre>
          </details>
        )}
        {tools.length > 0 && (
          <div className="flex flex-wrap gap-2">
            {tools.map((tool) => (
              <ToolCallView key={tool.id} tool={tool} />
            ))}
          </div>
        )}
        {msg.content !== '' && (
          <div>
            <MessageRenderer content={msg.content} />
            {msg.streaming && (
              <span aria-hidden="true" className="animate-pulse">
                ▍
              </span>
            )}
          </div>
        )}
        {voice && msg.content !== '' && !msg.streaming && (
          <div>
            <button
              type="button"
              className="n-btn n-btn-ghost"
              style={{ fontSize: 11, padding: '2px 8px' }}
              title={playing ? 'Parar' : 'Ouvir esta resposta'}
              onClick={() => onSpeak(msg.id, msg.content)}
            >
              {playing ? 'parar' : 'ouvir'}
            </button>
          </div>
        )}
        {msg.error && (
          <div className="flex flex-wrap items-center gap-2" role="alert" style={{ color: 'var(--bad-text)', fontSize: 13 }}>
            <WarningCircle size={16} aria-hidden="true" />
            <span>{msg.error}</span>
            {isLast && (
              <button type="button" className="n-btn n-btn-outline" onClick={onRetry}>
                Tentar de novo
              </button>
            )}
          </div>
        )}
      </div>
    </div>
  );
}
