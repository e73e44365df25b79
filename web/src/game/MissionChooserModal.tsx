import { useId } from 'react';
import { type ChooserTarget } from './automationsController';
import { missionIcon } from './automationsLook';
import { MISSION_CATALOGUE, type MissionEntry } from './automationSummary';
import { DialogHeading } from './DialogHeading';
import { ErrorLine } from './ErrorLine';
import { CornerMark, FocusOverlay } from './FocusOverlay';

interface MissionChooserModalProps {
  target: ChooserTarget;
  /** While a send runs; the chooser can still be closed, and the send reports in the panel. */
  disabled: boolean;
  error?: string | null;
  onClose: () => void;
  onPick: (entry: MissionEntry) => void;
}

// The four missions to send one automation, or several, on.
export function MissionChooserModal({ target, disabled, error = null, onClose, onPick }: MissionChooserModalProps) {
  const titleId = useId();
  const single = target.kind === 'one' || target.shadows.length === 1;
  const title = target.kind === 'one' ? target.shadow.name : single ? target.shadows[0].name : `${target.shadows.length} automações selecionadas`;
  return (
    <FocusOverlay labelledBy={titleId} busy={false} onClose={onClose} maxWidth={420} className="p-5" style={{ background: 'var(--color-surface)' }}>
      <CornerMark at="top-left" />
      <DialogHeading id={titleId} kicker={single ? '[ ENVIAR EM MISSÃO ]' : '[ MISSÃO EM MASSA ]'} title={title} onClose={onClose} />
      <p className="mt-2" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
        Automações retornam autonomamente. pontos e itens são concedidos quando você coleta.
      </p>
      {error ? <ErrorLine text={error} /> : null}
      <div className="mt-4 flex flex-col gap-2">
        {MISSION_CATALOGUE.map((entry) => {
          const EntryIcon = missionIcon(entry.key);
          return (
            <button
              key={entry.key}
              type="button"
              className="n-btn h-auto justify-start py-2.5 text-left"
              disabled={disabled}
              onClick={() => onPick(entry)}
            >
              <EntryIcon size={20} aria-hidden="true" style={{ color: 'var(--color-accent-300)', flexShrink: 0 }} />
              <span className="flex min-w-0 flex-1 flex-col">
                <span className="flex flex-wrap items-baseline justify-between gap-x-2">
                  <span className="font-semibold">{entry.label}</span>
                  <span className="tabular-nums" style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>
                    {entry.hours}h · Dif {entry.difficulty}
                  </span>
                </span>
                <span style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>{entry.description}</span>
              </span>
            </button>
          );
        })}
      </div>
    </FocusOverlay>
  );
}
