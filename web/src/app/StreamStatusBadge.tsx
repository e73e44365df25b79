import type { StreamStatus } from '../core/eventStream';
import { useIsMobile } from '../core/useIsMobile';
import { useStreamStatus } from '../core/useStreamStatus';

export const STREAM_STATUS_LABELS: Record<Exclude<StreamStatus, 'off'>, { label: string; colour: string }> = {
  live: { label: 'AO VIVO', colour: 'var(--ok)' },
  connecting: { label: 'CONECTANDO', colour: 'var(--warn)' },
  reconnecting: { label: 'RECONECTANDO', colour: 'var(--warn)' },
  degraded: { label: 'CONEXÃO INSTÁVEL', colour: 'var(--bad)' },
};

export function StreamStatusBadge() {
  const status = useStreamStatus();
  const isMobile = useIsMobile();
  if (status === 'off' || isMobile) return null;
  const { label, colour } = STREAM_STATUS_LABELS[status];
  const tooltip = `Canal de eventos do Sistema: ${label.toLowerCase()}`;
  return (
    <span
      role="status"
      title={tooltip}
      aria-label={tooltip}
      className="inline-flex items-center gap-1.5 whitespace-nowrap text-[9.5px] tracking-[0.16em]"
      style={{ color: colour }}
    >
      <span aria-hidden="true" className="block w-1.5 h-1.5 rounded-full" style={{ background: colour }} />
      {label}
    </span>
  );
}
