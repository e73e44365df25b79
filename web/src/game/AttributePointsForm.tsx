import { ArrowUp, Minus, Plus } from '@phosphor-icons/react';
import type { AttributeCode } from '../core/gameProfile';
import { useLatest } from '../core/useLatest';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { AttributePointsController } from './attributePointsController';
import { ATTRIBUTE_INFO, plural } from './inventoryLabels';
import { distributePoints } from './inventoryRequests';

export interface AttributePointsFormProps {
  unspentPoints: number | null | undefined;
  attributes: Partial<Record<AttributeCode, number>> | null | undefined;
  /** The page's reload after a distribution; the form stays busy until it ends. */
  onDistributed: () => unknown;
}

// Spreads the unspent attribute points over the five attributes and sends them in one request.
export function AttributePointsForm({ unspentPoints, attributes, onDistributed }: AttributePointsFormProps) {
  const distributed = useLatest(onDistributed);
  const controller = useOwnedStore(() => new AttributePointsController({ distribute: distributePoints, onDistributed: () => distributed()() }));
  const { allocation, busy, error } = useStore(controller);

  const unspent = typeof unspentPoints === 'number' ? unspentPoints : 0;
  if (!(unspent > 0)) return null;

  const allocated = Object.values(allocation).reduce((sum, points) => sum + points, 0);
  const left = unspent - allocated;

  const change = (code: AttributeCode, delta: 1 | -1) => controller.change(code, delta, unspent);
  const confirm = controller.confirm;

  return (
    <div
      className="flex flex-col gap-2 p-3"
      style={{
        borderRadius: 'var(--radius-md)',
        background: 'color-mix(in srgb, var(--gold) 8%, transparent)',
        boxShadow: '0 0 0 1px color-mix(in srgb, var(--gold) 30%, transparent)',
      }}
    >
      <p className="flex flex-wrap items-center gap-1.5 text-sm" style={{ color: 'var(--gold-text)' }}>
        <ArrowUp size={14} weight="bold" aria-hidden="true" />
        {unspent} {plural(unspent, 'ponto', 'pontos')} para distribuir
        <span style={{ color: 'var(--color-neutral-400)' }}>
          ({left} {plural(left, 'restante', 'restantes')})
        </span>
      </p>
      {error ? (
        <p role="alert" style={{ fontSize: 12, color: 'var(--bad-text)' }}>
          {error}
        </p>
      ) : null}
      <ul className="flex flex-col gap-1.5">
        {ATTRIBUTE_INFO.map(({ code, name, effect }) => {
          const points = allocation[code];
          return (
            <li key={code} className="flex items-center gap-3">
              <div className="min-w-0 flex-1">
                <p className="text-sm">
                  <span style={{ fontWeight: 600 }}>{code}</span>{' '}
                  <span className="tabular-nums">{attributes?.[code] ?? 0}</span>
                  {points > 0 ? <span style={{ color: 'var(--gold-text)' }}> +{points}</span> : null}
                </p>
                <p className="break-words" style={{ fontSize: 11, color: 'var(--color-neutral-500)' }}>
                  {name} · {effect}
                </p>
              </div>
              <button
                type="button"
                className="n-btn"
                style={{ minHeight: 28, padding: '0 8px' }}
                aria-label={`Tirar ponto de ${code}`}
                disabled={points === 0 || busy}
                onClick={() => change(code, -1)}
              >
                <Minus size={12} aria-hidden="true" />
              </button>
              <span className="w-4 text-center tabular-nums text-sm">{points}</span>
              <button
                type="button"
                className="n-btn"
                style={{ minHeight: 28, padding: '0 8px', borderColor: 'var(--gold)' }}
                aria-label={`Adicionar ponto em ${code}`}
                disabled={left <= 0 || busy}
                onClick={() => change(code, 1)}
              >
                <Plus size={12} aria-hidden="true" />
              </button>
            </li>
          );
        })}
      </ul>
      <button
        type="button"
        className="n-btn"
        style={{ background: 'var(--gold)', color: 'var(--color-bg)', borderColor: 'var(--gold)' }}
        disabled={allocated === 0 || busy}
        onClick={() => void confirm()}
      >
        {busy ? 'Distribuindo…' : `Confirmar (${allocated} ${plural(allocated, 'ponto', 'pontos')})`}
      </button>
    </div>
  );
}
