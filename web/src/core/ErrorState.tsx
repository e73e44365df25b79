import { Panel } from './Panel';

export interface ErrorStateProps {
  detail?: string;
  onRetry?: () => void;
  title?: string;
}

export function ErrorState({ detail, onRetry, title = 'Não foi possível carregar os dados.' }: ErrorStateProps) {
  return (
    <div style={{ paddingTop: 64, paddingBottom: 64 }}>
      <Panel tone="red" title="erro de conexão">
        <p className="text-base" style={{ color: 'var(--bad-text)' }}>
          {title}
        </p>
        <p className="mt-2" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
          Verifique sua conexão e tente novamente.
        </p>
        {detail ? (
          <p
            className="mt-3 font-mono break-all"
            style={{ fontSize: 11, color: 'color-mix(in srgb, var(--bad-text) 70%, transparent)' }}
          >
            {detail}
          </p>
        ) : null}
        {onRetry ? (
          <button type="button" className="n-btn n-btn-danger" style={{ minHeight: 34, marginTop: 20 }} onClick={() => onRetry()}>
            Tentar novamente
          </button>
        ) : null}
      </Panel>
    </div>
  );
}
