import { Panel } from './Panel';

export interface EmptyStateProps {
  icon?: string;
  title: string;
  hint?: string;
}

export function EmptyState({ icon = '◈', title, hint }: EmptyStateProps) {
  return (
    <div style={{ paddingTop: 64, paddingBottom: 64 }}>
      <Panel title="registro vazio">
        <span aria-hidden="true" className="text-3xl">
          {icon}
        </span>
        <p className="mt-3 text-sm" style={{ color: 'var(--color-text)' }}>
          {title}
        </p>
        {hint ? (
          <p className="mt-1 italic" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
            {hint}
          </p>
        ) : null}
      </Panel>
    </div>
  );
}
