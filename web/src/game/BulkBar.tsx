import { PaperPlaneRight, Sparkle } from '@phosphor-icons/react';
import { AutomationsController, type AutomationsState } from './automationsController';
import { SMALL_BUTTON } from './automationsLook';
import type { Shadow } from './gameRecords';

interface BulkBarProps {
  state: AutomationsState;
  controller: AutomationsController;
  idle: Shadow[];
  selection: Shadow[];
}

export function BulkBar({ state, controller, idle, selection }: BulkBarProps) {
  const busy = state.bulkBusy;
  const n = selection.length;
  return (
    <div
      role="group"
      aria-label="Ações em massa"
      className="flex flex-wrap items-center gap-2 rounded-md px-3 py-2"
      style={{ background: 'color-mix(in srgb, var(--color-accent) 8%, transparent)' }}
    >
      <span className="text-xs" style={{ color: 'var(--color-accent-200)' }}>
        {n > 0 ? `${n} selecionada(s)` : 'Selecione automações ociosas'}
      </span>
      <button type="button" className="n-btn n-btn-ghost" style={SMALL_BUTTON} disabled={busy} onClick={() => controller.selectAll(idle)}>
        Todas ociosas ({idle.length})
      </button>
      {n > 0 ? (
        <button type="button" className="n-btn n-btn-ghost" style={SMALL_BUTTON} disabled={busy} onClick={() => controller.clearSelection()}>
          Limpar
        </button>
      ) : null}
      <div className="ml-auto flex flex-wrap gap-2">
        <button type="button" className="n-btn" style={SMALL_BUTTON} disabled={busy} onClick={() => void controller.activateAll()}>
          <Sparkle size={14} aria-hidden="true" />
          Ativar todas ({idle.length})
        </button>
        {n > 0 ? (
          <>
            <button type="button" className="n-btn" style={SMALL_BUTTON} disabled={busy} onClick={() => void controller.activateSelected(idle)}>
              <Sparkle size={14} aria-hidden="true" />
              Ativar ({n})
            </button>
            <button
              type="button"
              className="n-btn n-btn-primary"
              style={SMALL_BUTTON}
              disabled={busy}
              onClick={() => controller.openChooser({ kind: 'many', shadows: selection })}
            >
              <PaperPlaneRight size={14} aria-hidden="true" />
              Missão ({n})
            </button>
          </>
        ) : null}
      </div>
    </div>
  );
}
