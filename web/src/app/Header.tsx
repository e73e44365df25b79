import { GraduationCapIcon } from '@phosphor-icons/react';
import { FocusChip } from '../game/FocusChip';
import { AccountChip } from './AccountChip';
import { NotificationBell } from './NotificationBell';
import { PRODUCT_NAME } from './routes';
import { StreamStatusBadge } from './StreamStatusBadge';

interface HeaderUser {
  name?: string | null;
  email?: string | null;
}

export function Header({ user }: { user: HeaderUser | null }) {
  return (
    <header
      className="sticky top-0 z-40 flex items-center gap-3 h-14 px-4"
      style={{
        background: 'color-mix(in srgb, var(--color-bg) 82%, transparent)',
        backdropFilter: 'blur(14px)',
        WebkitBackdropFilter: 'blur(14px)',
        boxShadow: '0 1px 0 var(--color-divider)',
      }}
    >
      <span className="flex items-center gap-2 min-w-0">
        <span
          aria-hidden="true"
          className="inline-flex items-center justify-center shrink-0 w-[26px] h-[26px] rounded-md"
          style={{ boxShadow: '0 0 0 1px var(--color-accent)', color: 'var(--color-accent-300)' }}
        >
          <GraduationCapIcon size={16} />
        </span>
        <span className="app-brand text-sm font-semibold truncate">{PRODUCT_NAME}</span>
      </span>
      <StreamStatusBadge />
      <span className="flex-1" />
      <FocusChip />
      <NotificationBell />
      <AccountChip user={user} />
    </header>
  );
}
