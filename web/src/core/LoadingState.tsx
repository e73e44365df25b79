import { Panel } from './Panel';

export interface LoadingStateProps {
  message?: string;
}

export function LoadingState({ message = 'Carregando seus dados…' }: LoadingStateProps) {
  return (
    <div style={{ paddingTop: 64, paddingBottom: 64 }}>
      <Panel title="carregando">
        <div
          aria-hidden="true"
          className="animate-spin rounded-full"
          style={{
            width: 40,
            height: 40,
            border: '2px solid var(--color-accent-700)',
            borderTopColor: 'var(--color-accent-300)',
          }}
        />
        <p role="status" className="mt-4 text-sm" style={{ color: 'var(--color-accent-300)' }}>
          {message}
        </p>
      </Panel>
    </div>
  );
}
