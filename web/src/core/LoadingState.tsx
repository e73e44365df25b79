import { Panel } from './Panel';
import { Spinner } from './Spinner';

export interface LoadingStateProps {
  message?: string;
}

export function LoadingState({ message = 'Carregando seus dados…' }: LoadingStateProps) {
  return (
    <div style={{ paddingTop: 64, paddingBottom: 64 }}>
      <Panel title="carregando">
        <Spinner size={40} tone="page" block />
        <p role="status" className="mt-4 text-sm" style={{ color: 'var(--color-accent-300)' }}>
          {message}
        </p>
      </Panel>
    </div>
  );
}
