// The stage, failure and retry of the selected track's lesson generation, above its column.
import { Spinner } from '../core/Spinner';
import { GENERATION_STAGE_TEXTS, isOperationActive } from './lessonGeneration';
import type { StudyOperation } from './studyRecords';

export interface GenerationBannerProps {
  operation: StudyOperation | null;
  starting: boolean;
  connectionError: string | null;
  onRetry: () => void;
}

function titleOf(operation: StudyOperation | null, starting: boolean, failed: boolean): string {
  if (failed) return 'A lição ainda não ficou pronta';
  if (starting) return 'Solicitando a próxima lição';
  if (operation?.status === 'QUEUED') return 'Aguardando o início da preparação';
  const stage = operation?.progress?.stage;
  return (typeof stage === 'string' && GENERATION_STAGE_TEXTS[stage]) || 'Preparando a próxima lição';
}

function lineOf(operation: StudyOperation | null, working: boolean, failed: boolean): string {
  if (failed) return operation?.error?.message || 'Não foi possível concluir a preparação. Tente novamente.';
  if (working) return 'Você pode sair desta tela. A lição aparecerá aqui quando estiver pronta.';
  return 'O andamento será atualizado assim que a conexão voltar.';
}

export function GenerationBanner({ operation, starting, connectionError, onRetry }: GenerationBannerProps) {
  const failed = operation?.status === 'FAILED';
  const working = starting || isOperationActive(operation);
  if (!failed && !working && !connectionError) return null;
  return (
    <div
      role={failed ? 'alert' : 'status'}
      aria-live="polite"
      aria-busy={working}
      className="n-card-flat flex flex-col gap-1"
      style={{ padding: 16, marginBottom: 14 }}
    >
      <div className="flex items-center gap-2">
        {working ? (
          <Spinner tone="page" block />
        ) : null}
        <strong className="text-sm" style={failed ? { color: 'var(--bad-text)' } : undefined}>
          {titleOf(operation, starting, failed)}
        </strong>
      </div>
      <p className="m-0 text-sm text-[var(--color-neutral-300)]">{lineOf(operation, working, failed)}</p>
      {connectionError ? (
        <p className="m-0 text-sm" style={{ color: 'var(--warn-text)' }}>
          {connectionError}
        </p>
      ) : null}
      {failed ? (
        <div className="mt-2">
          <button type="button" className="n-btn n-btn-outline" disabled={starting} onClick={onRetry}>
            Tentar novamente
          </button>
        </div>
      ) : null}
    </div>
  );
}
