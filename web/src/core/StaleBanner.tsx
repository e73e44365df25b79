import { lazyDateFormat } from './lazyFormat';

export interface StaleBannerProps {
  /** When the data shown was fetched, in milliseconds since the Unix epoch. */
  since?: number;
  onRetry?: () => void;
}

const timeFormat = lazyDateFormat('pt-BR', { hour: '2-digit', minute: '2-digit' });

/** "Conexão instável: …", with " (HH:MM)" when `since` is a readable time. */
export function staleBannerText(since?: number): string {
  const when = since !== undefined && Number.isFinite(since) ? ` (${timeFormat.format(since)})` : '';
  return `Conexão instável: exibindo os últimos dados disponíveis${when}. Tentando reconectar.`;
}

// Shown above data that came from the read cache because the service could not be reached.
export function StaleBanner({ since, onRetry }: StaleBannerProps) {
  return (
    <div
      role="status"
      className="flex items-center gap-2 px-3 py-2 text-xs"
      style={{
        borderRadius: 'var(--radius-md)',
        background: 'color-mix(in srgb, var(--warn) 10%, transparent)',
        boxShadow: '0 0 0 1px color-mix(in srgb, var(--warn) 25%, transparent)',
        color: 'var(--warn-text)',
      }}
    >
      <span aria-hidden="true">⚠</span>
      <span className="min-w-0 flex-1">{staleBannerText(since)}</span>
      {onRetry ? (
        <button
          type="button"
          className="min-h-0 cursor-pointer underline"
          style={{ fontSize: 10, color: 'var(--warn-text)' }}
          onClick={() => onRetry()}
        >
          Tentar agora
        </button>
      ) : null}
    </div>
  );
}
