import { CheckIcon, CrosshairIcon, XIcon } from '@phosphor-icons/react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { focusWidgetAction, reportNativeError } from '../core/native';
import { cleanCardTitle, huntTimes } from './huntHelpers';
import { ACTIVE_HUNT_KEY, readActiveHunt, sameHunt, type ActiveHunt } from './hunts';

const TICK_MS = 1000;
const WINDOW_CLASS = 'focus-widget-window';

export type WidgetAction = 'open' | 'seal' | 'abort' | 'hide';

// Marks what a press may drag the frameless window by. The shell starts a drag only when the
// pressed element itself carries the marker, so icons inside let presses through to it.
const DRAG = { 'data-drag-region': '' } as const;

/**
 * The whole page of the window "focus": the running session's task and time, with buttons that
 * the host passes on to the main window. It only reads the stored session; the main window's
 * provider is what changes it.
 */
export default function FocusWidgetPage() {
  const [hunt, setHunt] = useState<ActiveHunt | null>(readActiveHunt);
  const [now, setNow] = useState(() => Date.now());
  const [busy, setBusy] = useState(false);
  const sending = useRef(false);

  const reread = useCallback(() => {
    const stored = readActiveHunt();
    setHunt((shown) => (sameHunt(shown, stored) ? shown : stored));
  }, []);

  useEffect(() => {
    const root = document.documentElement;
    root.classList.add(WINDOW_CLASS);
    const timer = setInterval(() => {
      setNow(Date.now());
      reread();
    }, TICK_MS);
    const onStorage = (event: StorageEvent) => {
      if (event.key !== null && event.key !== ACTIVE_HUNT_KEY) return;
      setNow(Date.now());
      reread();
    };
    window.addEventListener('storage', onStorage);
    return () => {
      root.classList.remove(WINDOW_CLASS);
      clearInterval(timer);
      window.removeEventListener('storage', onStorage);
    };
  }, [reread]);

  const send = useCallback((action: WidgetAction, whileBusy = false) => {
    if (sending.current && !whileBusy) return;
    sending.current = true;
    setBusy(true);
    focusWidgetAction(action)
      .catch(reportNativeError)
      .finally(() => {
        sending.current = false;
        // After the window closed, React ignores this change.
        setBusy(false);
      });
  }, []);

  const times = huntTimes(hunt, now);
  const { expired } = times;
  const tone = expired ? 'var(--warn)' : 'var(--color-accent)';
  const textColour = expired ? 'var(--warn-text)' : 'var(--color-accent-200)';
  const title = hunt ? cleanCardTitle(hunt.cardName) : '';
  const label = hunt ? `Sessão de foco: ${title}, ${times.timeText}` : 'Sem sessão de foco';

  return (
    <div className="flex h-screen w-screen items-center overflow-hidden p-2 select-none" style={{ background: 'transparent' }}>
      <div
        {...DRAG}
        role="status"
        aria-label={label}
        className="relative flex h-12 w-full min-w-0 cursor-grab items-center gap-2.5 rounded-full"
        style={{
          padding: '0 6px 0 14px',
          background: 'var(--color-surface)',
          boxShadow: `0 0 0 1px color-mix(in srgb, ${tone} 45%, transparent), 0 6px 18px color-mix(in srgb, black 45%, transparent)`,
        }}
      >
        {hunt ? (
          <>
            <span {...DRAG} className="flex shrink-0 items-center" style={{ color: expired ? 'var(--warn-text)' : 'var(--color-accent-300)' }}>
              <CrosshairIcon
                size={15}
                weight={expired ? 'regular' : 'fill'}
                aria-hidden="true"
                className={`pointer-events-none${expired ? '' : ' n-sys-pulse'}`}
              />
            </span>
            <span
              {...DRAG}
              className="shrink-0 font-semibold"
              style={{ fontSize: 10.5, letterSpacing: '0.2em', color: expired ? 'var(--warn-text)' : 'var(--color-accent-300)' }}
            >
              {expired ? 'EXPIROU' : 'FOCO'}
            </span>
            <button
              type="button"
              title="Abrir o Quillmark nesta sessão"
              disabled={busy}
              className="min-w-0 flex-1 cursor-pointer truncate text-left disabled:cursor-default"
              style={{ fontSize: 12.5, color: 'var(--color-neutral-200)' }}
              onClick={() => send('open')}
            >
              {title}
            </button>
            <span {...DRAG} className="shrink-0 tabular-nums" style={{ fontSize: 14, color: textColour }}>
              {times.timeText}
            </span>
            <button
              type="button"
              title="Registrar o tempo desta sessão na tarefa"
              disabled={busy}
              className="flex shrink-0 cursor-pointer items-center gap-1 rounded-full px-2.5 text-xs font-semibold disabled:cursor-default disabled:opacity-50"
              style={{
                height: 30,
                border: `1px solid color-mix(in srgb, ${tone} 55%, transparent)`,
                background: `color-mix(in srgb, ${tone} 10%, transparent)`,
                color: textColour,
              }}
              onClick={() => send('seal')}
            >
              <CheckIcon size={13} weight="bold" aria-hidden="true" />
              Registrar
            </button>
            <button
              type="button"
              title="Cancelar a sessão (descarta o tempo)"
              aria-label="Cancelar a sessão de foco"
              disabled={busy}
              className="flex shrink-0 cursor-pointer items-center justify-center rounded-full disabled:cursor-default disabled:opacity-50"
              style={{ width: 30, height: 30, color: 'var(--color-neutral-400)' }}
              onClick={() => send('abort')}
            >
              <XIcon size={14} aria-hidden="true" />
            </button>
            <span
              aria-hidden="true"
              className="pointer-events-none absolute overflow-hidden rounded-full"
              style={{ left: 12, right: 12, bottom: 5, height: 2, background: 'color-mix(in srgb, var(--color-text) 8%, transparent)' }}
            >
              <span
                data-progress=""
                className="block h-full rounded-full"
                style={{
                  width: expired ? '100%' : `${times.progress}%`,
                  background: expired ? 'var(--warn)' : 'linear-gradient(90deg, var(--color-accent-700), var(--color-accent-400))',
                }}
              />
            </span>
          </>
        ) : (
          <>
            <span {...DRAG} className="min-w-0 flex-1 truncate" style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
              Sem sessão de foco em curso
            </span>
            <button
              type="button"
              title="Fechar"
              aria-label="Fechar"
              className="flex shrink-0 cursor-pointer items-center justify-center rounded-full"
              style={{ width: 30, height: 30, color: 'var(--color-neutral-400)' }}
              onClick={() => send('hide', true)}
            >
              <XIcon size={14} aria-hidden="true" />
            </button>
          </>
        )}
      </div>
    </div>
  );
}
