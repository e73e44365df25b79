import { PlayIcon, RobotIcon, XIcon } from '@phosphor-icons/react';
import { useId, useState } from 'react';
import { CornerMark, FocusOverlay } from './FocusOverlay';
import { FocusPicker } from './FocusPicker';
import { cleanCardTitle } from './huntHelpers';
import { DEFAULT_FOCUS_MINUTES, FOCUS_DURATIONS, focusCardId, focusCardName, type FocusCard } from './hunts';

export interface FocusStartModalProps {
  /** A card to preselect (from the board or the Today page), or null to show the picker. */
  card: FocusCard | null;
  busy: boolean;
  onClose: () => void;
  onStart: (card: FocusCard, minutes: number, guided: boolean) => unknown;
}

// Choose a task, a duration and a mode, then start the session.
export function FocusStartModal({ card: preselected, busy, onClose, onStart }: FocusStartModalProps) {
  const [card, setCard] = useState<FocusCard | null>(preselected);
  const [minutes, setMinutes] = useState<number>(DEFAULT_FOCUS_MINUTES);
  const titleId = useId();

  return (
    <FocusOverlay labelledBy={titleId} busy={busy} onClose={onClose} maxWidth={460} className="p-5" style={{ background: 'var(--color-surface)' }}>
      <CornerMark at="top-left" />
      <div className="flex items-start gap-3">
        <div className="min-w-0 flex-1">
          <h2 id={titleId} className="n-kicker">
            [ INICIAR FOCO ]
          </h2>
          {card ? (
            <p className="mt-1 text-base font-semibold break-words" style={{ color: 'var(--color-text)' }}>
              {cleanCardTitle(focusCardName(card))}
            </p>
          ) : null}
        </div>
        <button
          type="button"
          className="n-btn n-btn-ghost min-h-0 p-1.5"
          aria-label="Fechar"
          title="Fechar"
          disabled={busy}
          onClick={onClose}
        >
          <XIcon size={16} aria-hidden="true" />
        </button>
      </div>

      <div className="mt-4">
        {card === null ? (
          <FocusPicker onPick={setCard} />
        ) : (
          <div className="flex flex-col gap-4">
            {focusCardId(card) !== '' && preselected === null ? (
              <button type="button" className="n-btn n-btn-ghost self-start min-h-0 px-1 py-0.5 text-xs" disabled={busy} onClick={() => setCard(null)}>
                ← escolher outra tarefa
              </button>
            ) : null}
            <div className="grid grid-cols-4 gap-2" role="group" aria-label="Duração">
              {FOCUS_DURATIONS.map((d) => {
                const chosen = d.minutes === minutes;
                return (
                  <button
                    key={d.minutes}
                    type="button"
                    aria-pressed={chosen}
                    disabled={busy}
                    className="flex cursor-pointer flex-col items-center gap-0.5 rounded-md px-1 py-2.5 disabled:cursor-not-allowed"
                    style={{
                      border: `1px solid ${chosen ? 'var(--color-accent)' : 'var(--color-divider)'}`,
                      background: chosen ? 'color-mix(in srgb, var(--color-accent) 14%, transparent)' : 'transparent',
                      color: 'var(--color-text)',
                    }}
                    onClick={() => setMinutes(d.minutes)}
                  >
                    <span className="text-2xl font-semibold tabular-nums">{d.minutes}′</span>
                    <span className="text-center" style={{ fontSize: 10.5, color: 'var(--color-neutral-400)' }}>
                      {d.label}
                    </span>
                  </button>
                );
              })}
            </div>
            <div className="flex flex-col gap-2">
              <button type="button" className="n-btn n-btn-primary justify-between" disabled={busy} onClick={() => onStart(card, minutes, false)}>
                <span className="flex items-center gap-2">
                  <PlayIcon size={16} weight="fill" aria-hidden="true" />
                  Só o cronômetro
                </span>
                <span className="text-xs font-normal" style={{ color: 'var(--color-neutral-400)' }}>
                  foco puro
                </span>
              </button>
              <button type="button" className="n-btn justify-between" disabled={busy} onClick={() => onStart(card, minutes, true)}>
                <span className="flex items-center gap-2">
                  <RobotIcon size={16} aria-hidden="true" />
                  Com orientação
                </span>
                <span className="text-xs" style={{ color: 'var(--color-neutral-400)' }}>
                  estudo guiado no Assistente
                </span>
              </button>
              {busy ? (
                <p role="status" className="animate-pulse text-center text-xs" style={{ color: 'var(--color-accent-300)' }}>
                  Iniciando Sessão de foco…
                </p>
              ) : null}
            </div>
          </div>
        )}
      </div>
    </FocusOverlay>
  );
}
