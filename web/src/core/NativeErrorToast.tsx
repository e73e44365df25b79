import { useEffect, useState } from 'react';
import { onWindowEvent } from './windowEvents';

// Shows the last failure reported through "native:error" above the rest of the app; a newer
// message replaces the one shown. Messages are plain text. `initial` is shown until then (the
// host's notice that it restarted the page).
export function NativeErrorToast({ initial = null }: { initial?: string | null }) {
  const [message, setMessage] = useState<string | null>(initial);

  useEffect(
    () =>
      onWindowEvent('native:error', (event) => {
        const detail = (event as CustomEvent<unknown>).detail;
        setMessage(typeof detail === 'string' ? detail : String(detail));
      }),
    [],
  );

  if (message === null) return null;
  return (
    <div role="alert" className="n-card flex items-center" style={{ margin: 16, padding: 12 }}>
      <span className="min-w-0 flex-1 break-words whitespace-pre-line text-sm">{message}</span>
      <button type="button" className="n-btn" style={{ marginLeft: 12 }} onClick={() => setMessage(null)}>
        Fechar
      </button>
    </div>
  );
}
