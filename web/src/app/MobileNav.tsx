import { DotsThreeOutlineIcon, type Icon } from '@phosphor-icons/react';
import { useRef, useState } from 'react';
import { MoreSheet } from './MoreSheet';
import { isInMoreSheet, MOBILE_MAIN_ITEMS } from './navigation';
import type { NavProps } from './SideNav';

function BarButton({
  label,
  icon: IconComponent,
  highlighted,
  filled,
  current,
  expanded,
  onClick,
  buttonRef,
}: {
  label: string;
  icon: Icon;
  highlighted: boolean;
  filled: boolean;
  current?: boolean;
  expanded?: boolean;
  onClick: () => void;
  buttonRef?: React.Ref<HTMLButtonElement>;
}) {
  return (
    <button
      ref={buttonRef}
      type="button"
      aria-current={current ? 'page' : undefined}
      aria-expanded={expanded}
      onClick={onClick}
      className="flex-1 basis-0 min-w-0 flex flex-col items-center justify-center gap-0.5 h-[52px] rounded-[10px] text-[10.5px] cursor-pointer"
      style={
        highlighted
          ? { background: 'color-mix(in srgb, var(--color-accent) 14%, transparent)', color: 'var(--color-accent-200)' }
          : { background: 'transparent', color: 'var(--color-neutral-400)' }
      }
    >
      <IconComponent size={20} weight={filled ? 'fill' : 'regular'} aria-hidden="true" data-weight={filled ? 'fill' : 'regular'} />
      <span className="truncate max-w-full">{label}</span>
    </button>
  );
}

export function MobileNav({ page, onGo, onLogout, adminAccess }: NavProps) {
  const [sheetOpen, setSheetOpen] = useState(false);
  const moreButton = useRef<HTMLButtonElement>(null);
  const pageInSheet = isInMoreSheet(page, adminAccess);

  const closeSheet = () => {
    setSheetOpen(false);
    moreButton.current?.focus();
  };

  return (
    <>
      <nav
        aria-label="Navegação principal"
        className="fixed inset-x-0 bottom-0 z-40 flex gap-1 p-1.5 pb-[calc(6px+env(safe-area-inset-bottom))]"
        style={{
          background: 'color-mix(in srgb, var(--color-bg) 90%, transparent)',
          backdropFilter: 'blur(14px)',
          WebkitBackdropFilter: 'blur(14px)',
          boxShadow: '0 -1px 0 var(--color-divider)',
        }}
      >
        {MOBILE_MAIN_ITEMS.map((item) => {
          const current = item.key === page;
          return (
            <BarButton
              key={item.key}
              label={item.label}
              icon={item.icon}
              highlighted={current}
              filled={current}
              current={current}
              onClick={() => onGo(item.key)}
            />
          );
        })}
        <BarButton
          buttonRef={moreButton}
          label="Mais"
          icon={DotsThreeOutlineIcon}
          highlighted={pageInSheet || sheetOpen}
          filled={pageInSheet}
          expanded={sheetOpen}
          onClick={() => setSheetOpen((open) => !open)}
        />
      </nav>
      {sheetOpen && <MoreSheet adminAccess={adminAccess} onClose={closeSheet} onGo={onGo} onLogout={onLogout} />}
    </>
  );
}
