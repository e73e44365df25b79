import { useEffect, useState } from 'react';
import { onWindowEvent } from './windowEvents';

// Shows the last failure reported through "native:error" above the rest of the app; a newer
// message replaces the one shown. Messages are plain text.
export function NativeErrorToast() {
  const [message, setMessage] = useState<string | null>(null);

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
