import { useCallback, useEffect, useRef, useState } from 'react';
import { invoke } from './shell';
import { UPDATE_CHECK_TIMEOUT_MS, updaterCheck, type UpdateHandle } from './updater';

export const DOWNLOADS_URL = 'https://quillmark.app/downloads';

type UpdateStatus = 'idle' | 'checking' | 'available' | 'confirm' | 'installing' | 'current' | 'error';

const buttonClass = 'min-h-[32px] text-left cursor-pointer disabled:cursor-not-allowed disabled:opacity-60';
const buttonStyle = { color: 'var(--color-accent-300)' };

function closeQuietly(handle: UpdateHandle | null): Promise<void> {
  if (!handle) return Promise.resolve();
  return handle.close().catch(() => undefined);
}

// Each instance checks on its own and owns the handle it was given; the busy flag keeps a check
// and an install from overlapping.
export function UpdateButton() {
  const [status, setStatus] = useState<UpdateStatus>('idle');
  const [offered, setOffered] = useState('');
  const handleRef = useRef<UpdateHandle | null>(null);
  const busyRef = useRef(false);
  const mountedRef = useRef(false);

  const runUpdateCheck = useCallback(async (manual: boolean) => {
    if (busyRef.current) return;
    busyRef.current = true;
    if (manual) setStatus('checking');
    try {
      const answer = await updaterCheck({ timeout: UPDATE_CHECK_TIMEOUT_MS });
      if (!mountedRef.current) {
        await closeQuietly(answer);
        return;
      }
      const previous = handleRef.current;
      handleRef.current = null;
      await closeQuietly(previous);
      if (!mountedRef.current) {
        await closeQuietly(answer);
        return;
      }
      handleRef.current = answer;
      setOffered(answer?.version ?? '');
      setStatus(answer ? 'available' : manual ? 'current' : 'idle');
    } catch {
      if (mountedRef.current && manual) setStatus('error');
    } finally {
      busyRef.current = false;
    }
  }, []);

  const installUpdate = useCallback(async () => {
    const handle = handleRef.current;
    if (!handle || busyRef.current) return;
    busyRef.current = true;
    setStatus('installing');
    try {
      await handle.downloadAndInstall();
      await invoke('restart_app');
    } catch {
      if (mountedRef.current) setStatus('error');
    } finally {
      busyRef.current = false;
    }
  }, []);

  useEffect(() => {
    mountedRef.current = true;
    void runUpdateCheck(false);
    return () => {
      mountedRef.current = false;
      const held = handleRef.current;
      handleRef.current = null;
      void closeQuietly(held);
    };
  }, [runUpdateCheck]);

  let content;
  if (status === 'confirm') {
    content = (
      <div role="alert">
        <p>Salve seus rascunhos. O app será reiniciado.</p>
        <button type="button" className={buttonClass} style={buttonStyle} onClick={() => void installUpdate()}>
          Instalar v{offered} e reiniciar
        </button>
        <button type="button" className={`${buttonClass} ml-3`} style={buttonStyle} onClick={() => setStatus('available')}>
          Agora não
        </button>
      </div>
    );
  } else if (status === 'available') {
    content = (
      <button type="button" className={buttonClass} style={buttonStyle} onClick={() => setStatus('confirm')}>
        Atualizar para v{offered}
      </button>
    );
  } else {
    const label =
      status === 'checking' ? 'Buscando atualização...' : status === 'installing' ? 'Instalando atualização...' : 'Buscar atualização';
    content = (
      <>
        <button
          type="button"
          className={buttonClass}
          style={buttonStyle}
          disabled={status === 'checking' || status === 'installing'}
          onClick={() => void runUpdateCheck(true)}
        >
          {label}
        </button>
        {status === 'current' && <p role="status">Você está na versão mais recente.</p>}
        {status === 'error' && (
          <p role="status">
            Não foi possível atualizar. Tente novamente ou{' '}
            <a href={DOWNLOADS_URL} target="_blank" rel="noopener noreferrer" className="underline">
              baixe no site
            </a>
            .
          </p>
        )}
      </>
    );
  }

  return <div className="pointer-events-auto mt-1">{content}</div>;
}
