import { useIsMobile } from '../core/useIsMobile';
import { accountInitial, accountShortName } from './accountLabels';

interface AccountUser {
  name?: string | null;
  email?: string | null;
}

export function AccountChip({ user }: { user: AccountUser | null }) {
  const isMobile = useIsMobile();
  const name = accountShortName(user);
  return (
    <span className="inline-flex items-center gap-2 min-w-0" title={user?.email ?? undefined}>
      <span className={isMobile ? 'sr-only' : 'text-[13px] truncate max-w-[140px]'}>{name}</span>
      <span
        aria-hidden="true"
        className="inline-flex items-center justify-center shrink-0 w-[30px] h-[30px] rounded-full text-[13px] font-semibold"
        style={{
          background: 'var(--color-accent-900)',
          boxShadow: '0 0 0 1px var(--color-accent-700)',
          color: 'var(--color-accent-200)',
        }}
      >
        {accountInitial(user)}
      </span>
    </span>
  );
}
