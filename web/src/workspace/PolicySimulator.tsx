import { FlaskIcon } from '@phosphor-icons/react';
import { useState } from 'react';
import { workspaceApi } from './workspaceApi';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { SIMULATOR_AUTO_TYPE, SIMULATOR_TYPES } from './memoryAudit';
import { PolicySimulatorController } from './policySimulatorController';

export const SIMULATOR_PLACEHOLDER = 'Ex: "ok" ou "minha key é sk-exemplo-falso-0000..." ou "decidi usar Qdrant"';

// Asks the service how its memory policy would decide for a text. Nothing is stored: the text and
// the answer live in this component and its controller only.
export function PolicySimulator() {
  const [text, setText] = useState('');
  const [memoryType, setMemoryType] = useState('');
  const controller = useOwnedStore(() => new PolicySimulatorController(workspaceApi));
  const { result, busy } = useStore(controller);

  const simulate = () => controller.simulate(text, memoryType);

  return (
    <section aria-label="Simulador da policy" className="n-card p-4 flex flex-col gap-2">
      <h3 className="n-kicker inline-flex items-center gap-1.5">
        <FlaskIcon size={13} aria-hidden="true" /> Why?: simulador da policy
      </h3>
      <p style={{ fontSize: 12.5, color: 'var(--color-neutral-400)' }}>
        Cole um texto e veja se ele seria gravado, bloqueado por saliência ou por sensibilidade. Não faz POST em mem0: só consulta a decisão.
      </p>
      <form
        className="flex flex-col gap-2"
        onSubmit={(e) => {
          e.preventDefault();
          void simulate();
        }}
      >
        <textarea
          aria-label="Texto para avaliar"
          className="n-input font-mono"
          rows={2}
          style={{ minHeight: 0 }}
          placeholder={SIMULATOR_PLACEHOLDER}
          value={text}
          onChange={(e) => setText(e.target.value)}
        />
        <div className="flex flex-wrap items-center gap-2">
          <select aria-label="Tipo de memória" className="n-input" style={{ width: 'auto', minHeight: 36, padding: '4px 10px' }} value={memoryType} onChange={(e) => setMemoryType(e.target.value)}>
            <option value="">{SIMULATOR_AUTO_TYPE}</option>
            {SIMULATOR_TYPES.map((type) => (
              <option key={type} value={type}>
                {type}
              </option>
            ))}
          </select>
          <button type="submit" className="n-btn n-btn-primary" disabled={busy || text.trim() === ''}>
            {busy ? '…' : 'Avaliar'}
          </button>
        </div>
      </form>
      {result ? (
        <div role="status" className="flex flex-col gap-1 p-3" style={{ fontSize: 12.5, borderRadius: 'var(--radius-md)', background: 'color-mix(in srgb, var(--color-text) 4%, transparent)' }}>
          {'error' in result ? (
            <span style={{ color: 'var(--bad-text)' }}>{result.error}</span>
          ) : (
            <>
              <span>
                Resultado:{' '}
                <span style={{ fontWeight: 500, color: result.persist ? 'var(--ok-text)' : 'var(--bad-text)' }}>{result.persist ? 'SERIA GRAVADA' : 'BLOQUEADA'}</span>
              </span>
              <span>
                Reason: <code>{result.reason}</code>
              </span>
              {result.sensitive_match ? (
                <span style={{ color: 'var(--bad-text)' }}>
                  Sensitive match: <code>{result.sensitive_match}</code>
                </span>
              ) : null}
              <details>
                <summary className="cursor-pointer" style={{ color: 'var(--color-neutral-400)' }}>ver context_pack que seria gerado</summary>
                <pre className="mt-1 whitespace-pre-wrap break-words" style={{ fontSize: 10 }}>{result.context_pack_preview || '(vazio)'}</pre>
              </details>
            </>
          )}
        </div>
      ) : null}
    </section>
  );
}
