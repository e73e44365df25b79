import { useEffect, useRef } from 'react';
import { useModalLayer } from '../core/useModalLayer';
import { useLatest } from '../core/useLatest';
import { NATIVE_BACK, takeNativeBack } from '../core/windowEvents';
import type { PageKey } from '../core/pageKeys';
import { LOGOUT_KEY, moreItems } from './navigation';

interface MoreSheetProps {
  adminAccess: boolean;
  onClose: () => void;
  onGo: (key: PageKey) => void;
  onLogout: () => void;
}

// The narrow layout's sheet of the pages that do not fit the bottom bar, and "Sair".
export function MoreSheet({ adminAccess, onClose, onGo, onLogout }: MoreSheetProps) {
  const latestClose = useLatest(onClose);

  const layerRef = useRef<HTMLDivElement>(null);
  useModalLayer(layerRef, { onEscape: () => latestClose()() });

  useEffect(() => {
    const onBack = (event: Event) => {
      takeNativeBack(event, () => latestClose()());
    };
    window.addEventListener(NATIVE_BACK, onBack);
    return () => window.removeEventListener(NATIVE_BACK, onBack);
  }, [latestClose]);

  return (
    <div
      ref={layerRef}
      className="fixed inset-0 z-[45] flex flex-col justify-end"
      style={{ background: 'color-mix(in srgb, var(--color-neutral-900) 70%, transparent)' }}
      onClick={onClose}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Mais"
        className="grid grid-cols-3 gap-2 px-3 pt-4 pb-[88px] rounded-t-[18px]"
        style={{ background: 'var(--color-surface)', boxShadow: '0 -1px 0 var(--color-accent-700)' }}
        onClick={(event) => event.stopPropagation()}
      >
        {moreItems(adminAccess).map((item) => {
          const Icon = item.icon;
          return (
            <button
              key={item.key}
              type="button"
              title={item.label}
              className="flex flex-col items-center justify-center gap-1.5 h-[72px] rounded-xl text-[12px] cursor-pointer"
              style={{ background: 'color-mix(in srgb, var(--color-text) 4%, transparent)', color: 'var(--color-text)' }}
              onClick={() => {
                onClose();
                if (item.key === LOGOUT_KEY) onLogout();
                else onGo(item.key);
              }}
            >
              <Icon size={22} aria-hidden="true" style={{ color: 'var(--color-accent-300)' }} />
              {item.label}
            </button>
          );
        })}
      </div>
    </div>
  );
}
