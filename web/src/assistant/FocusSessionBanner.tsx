import { Crosshair, SealCheck } from '@phosphor-icons/react';
import { useEffect, useState } from 'react';
import { useHunts } from '../game/HuntProvider';
import { cleanCardTitle, fmtMMSS } from '../game/huntHelpers';
import { ACTIVE_HUNT_KEY, readActiveHunt, type ActiveHunt } from '../game/hunts';

const TICK_MS = 1000;

// The running focus session as a banner over the chat; it follows the stored record, so a
// session sealed in another window leaves within a second. `onTick` runs with each reading.
export function FocusSessionBanner({ onTick }: { onTick?: () => void }) {
  const { hunt, remainingSeconds, elapsedSeconds, expired, openPanel } = useHunts();
  const [stored, setStored] = useState<ActiveHunt | null>(() => readActiveHunt());

  useEffect(() => {
    const read = () => {
      setStored(readActiveHunt());
      onTick?.();
    };
    const timer = window.setInterval(read, TICK_MS);
    const onStorage = (event: StorageEvent) => {
      if (event.key === null || event.key === ACTIVE_HUNT_KEY) read();
    };
    window.addEventListener('storage', onStorage);
    return () => {
      window.clearInterval(timer);
      window.removeEventListener('storage', onStorage);
    };
  }, [onTick]);

  if (!stored?.cardId || !hunt) return null;
  const planned = hunt.plannedMinutes * 60;
  const fill = expired ? 100 : Math.min(100, planned > 0 ? (elapsedSeconds / planned) * 100 : 0);
  const colour = expired ? 'var(--warn)' : 'var(--color-accent)';
  return (
    <button
      type="button"
      className="flex w-full flex-col gap-1 text-left"
      title={expired ? 'Sessão de foco expirada: abrir o painel para registrar tempo' : 'Sessão de foco em curso: abrir o painel'}
      onClick={openPanel}
      style={{
        padding: '8px 12px',
        borderBottom: '1px solid var(--color-divider)',
        background: `color-mix(in srgb, ${colour} 10%, transparent)`,
        color: expired ? 'var(--warn-text)' : undefined,
      }}
    >
      <span className="flex items-center gap-2">
        <Crosshair size={14} weight="fill" aria-hidden="true" className={expired ? undefined : 'animate-pulse'} />
        <span className="n-kicker">{expired ? 'Sessão de foco expirada' : 'Sessão de foco'}</span>
        <span className="min-w-0 flex-1 truncate" title={hunt.cardName} style={{ fontSize: 13 }}>
          {cleanCardTitle(hunt.cardName)}
        </span>
        <span className="font-mono" style={{ fontSize: 13 }}>
          {expired ? `+${fmtMMSS(Math.max(0, elapsedSeconds - planned))}` : fmtMMSS(remainingSeconds)}
        </span>
        <span className="n-chip" style={{ fontSize: 11 }}>
          <SealCheck size={12} aria-hidden="true" /> Registrar tempo
        </span>
      </span>
      <span aria-hidden="true" style={{ height: 3, borderRadius: 2, background: 'var(--color-divider)', overflow: 'hidden' }}>
        <span
          style={{
            display: 'block',
            height: '100%',
            width: `${fill}%`,
            background: expired ? 'var(--warn)' : 'linear-gradient(90deg, var(--color-accent-700), var(--color-accent-400))',
          }}
        />
      </span>
    </button>
  );
}
