import { BellIcon } from '@phosphor-icons/react';
import { useEffect, useState } from 'react';
import { notificationPermission, reportNativeError, scheduleFocus } from '../core/native';
import { useHunts } from '../game/HuntProvider';

type PermissionState = 'granted' | 'denied' | 'default' | 'unsupported';

function webviewPermission(): PermissionState {
  return typeof Notification === 'undefined' ? 'unsupported' : (Notification.permission as PermissionState);
}

// Offered only while the user has not decided; after a grant, a focus session already under way
// gets its end-of-focus alert.
export function NotificationBell() {
  const { hunt } = useHunts();
  const [permission, setPermission] = useState<PermissionState>(webviewPermission);

  useEffect(() => {
    let live = true;
    const refresh = () => {
      notificationPermission().then(
        (answer) => {
          if (live) setPermission(answer);
        },
        reportNativeError,
      );
    };
    refresh();
    window.addEventListener('focus', refresh);
    return () => {
      live = false;
      window.removeEventListener('focus', refresh);
    };
  }, []);

  if (permission !== 'default') return null;

  const ask = async () => {
    try {
      const answer = await notificationPermission(true);
      // A bell already gone drops the answer: React ignores a state change after unmount.
      setPermission(answer);
      await scheduleFocus(hunt);
    } catch (error) {
      reportNativeError(error);
    }
  };

  return (
    <button type="button" className="n-btn n-btn-ghost px-2" title="Ativar notificações" aria-label="Ativar notificações" onClick={() => void ask()}>
      <BellIcon size={18} />
    </button>
  );
}
