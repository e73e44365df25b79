import { CaretRight, Wrench } from '@phosphor-icons/react';
import { PAGE } from '../core/pageKeys';
import { setPageHash } from '../core/pageLinks';
import { ShownText } from '../core/ShownText';
import { Spinner } from '../core/Spinner';
import type { ToolCall } from './conversationStore';
import { MessageRenderer } from './MessageRenderer';
import { toolGroup, toolLabel, writeSucceeded } from './toolCalls';

function Kicker({ label }: { label: string }) {
  return (
    <div className="n-kicker flex items-center gap-1" style={{ marginBottom: 6 }}>
      <Wrench size={12} aria-hidden="true" />
      <span>{label}</span>
    </div>
  );
}

const pre = { whiteSpace: 'pre-wrap', overflowWrap: 'anywhere', fontSize: 12, margin: 0 } as const;

export function ToolCallView({ tool }: { tool: ToolCall }) {
  const label = toolLabel(tool.name);
  if (tool.result === undefined) {
    return (
      <span className="n-chip" title={label} data-tool={tool.name} data-tool-state="running">
        <Spinner size={12} tone="current" />
        {label}
      </span>
    );
  }
  const group = toolGroup(tool.name);
  if (group === 'read') {
    return (
      <div className="n-card w-full" style={{ padding: 10 }} data-tool={tool.name} data-tool-group="read">
        <Kicker label={label} />
        <MessageRenderer content={tool.result} />
      </div>
    );
  }
  if (group === 'write') {
    const ok = writeSucceeded(tool.result);
    return (
      <div
        className="n-card w-full"
        data-tool={tool.name}
        data-tool-group="write"
        data-tone={ok ? 'ok' : 'neutral'}
        style={{
          padding: 10,
          ...(ok ? { background: 'color-mix(in srgb, var(--ok) 12%, var(--color-surface))', boxShadow: '0 0 0 1px color-mix(in srgb, var(--ok) 40%, transparent)' } : {}),
        }}
      >
        <Kicker label={label} />
        <pre className="font-mono" style={pre}>
          <ShownText text={tool.result} />
        </pre>
        <button type="button" className="n-btn n-btn-ghost" style={{ marginTop: 8 }} onClick={() => setPageHash(PAGE.board)}>
          Abrir Tarefas
        </button>
      </div>
    );
  }
  return (
    <details className="w-full" data-tool={tool.name} data-tool-group="other">
      <summary className="flex cursor-pointer items-center gap-1" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
        <CaretRight size={12} aria-hidden="true" />
        {label}: resultado
      </summary>
      <pre className="font-mono" style={{ ...pre, marginTop: 6 }}>
        <ShownText text={tool.result} />
      </pre>
    </details>
  );
}
