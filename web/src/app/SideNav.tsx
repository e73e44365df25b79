import { SignOutIcon } from '@phosphor-icons/react';
import { useCallback, useEffect, useState } from 'react';
import { studyApi } from '../study/studyApi';
import { workspaceApi } from '../workspace/workspaceApi';
import { cachedRead } from '../core/cachedRead';
import { useAutoRefresh } from '../core/useAutoRefresh';
import { VersionFooter } from '../core/VersionFooter';
import { countOpenCards, reviewsDueToday } from './navCounters';
import type { PageKey } from '../core/pageKeys';
import { navSections, type NavCounter } from './navigation';

export interface NavProps {
  page: string;
  onGo: (key: PageKey) => void;
  onLogout: () => void;
  adminAccess: boolean;
}

const COUNTER_EVENTS = ['CARD', 'SPRINT', 'POMODORO', 'STUDY', 'QUEST'];

// The two counters; a failed read keeps the value shown before, and an answer that comes after the
// menu went away is dropped by React.
function useNavCounters(): Record<NavCounter, number | null> {
  const [openCards, setOpenCards] = useState<number | null>(null);
  const [reviewsDue, setReviewsDue] = useState<number | null>(null);

  const refresh = useCallback(async () => {
    await Promise.all([
      cachedRead('board', () => workspaceApi.getBoard()).then(
        (result) => {
          setOpenCards(countOpenCards(result.data));
        },
        () => undefined,
      ),
      studyApi.getStudyReviewStats().then(
        (stats) => {
          setReviewsDue(reviewsDueToday(stats));
        },
        () => undefined,
      ),
    ]);
  }, []);

  useEffect(() => {
    void refresh();
  }, [refresh]);
  useAutoRefresh(refresh, COUNTER_EVENTS);

  return { openCards, reviewsDue };
}

export function SideNav({ page, onGo, onLogout, adminAccess }: NavProps) {
  const counters = useNavCounters();
  return (
    <nav
      aria-label="Navegação principal"
      className="app-side-nav sticky top-14 shrink-0 flex flex-col gap-3.5 overflow-y-auto px-2.5 py-3.5 [scrollbar-width:none] [&::-webkit-scrollbar]:hidden"
      style={{ height: 'calc(100vh - 56px)' }}
    >
      {navSections(adminAccess).map((section) => (
        <div key={section.label} role="group" aria-labelledby={`nav-${section.label}`} className="flex flex-col gap-0.5">
          <p
            id={`nav-${section.label}`}
            className="pl-2.5 pb-1 text-[9.5px] tracking-[0.18em]"
            style={{ color: 'var(--color-neutral-600)' }}
          >
            {section.label}
          </p>
          {section.items.map((item) => {
            const current = item.key === page;
            const count = item.counter ? counters[item.counter] : null;
            const Icon = item.icon;
            return (
              <button
                key={item.key}
                type="button"
                aria-current={current ? 'page' : undefined}
                onClick={() => onGo(item.key)}
                className={`relative flex items-center gap-2.5 h-9 min-h-9 px-2.5 rounded-lg text-left text-[13.5px] cursor-pointer transition-colors ${
                  current ? '' : 'hover:bg-[color-mix(in_srgb,var(--color-text)_5%,transparent)]'
                }`}
                style={
                  current
                    ? {
                        background:
                          'linear-gradient(90deg, color-mix(in srgb, var(--color-accent) 20%, transparent), color-mix(in srgb, var(--color-accent) 4%, transparent))',
                        color: 'var(--color-accent-200)',
                      }
                    : { color: 'var(--color-neutral-400)' }
                }
              >
                {current && (
                  <span
                    aria-hidden="true"
                    className="absolute left-0 top-[9px] bottom-[9px] w-[2px] rounded-full"
                    style={{ background: 'var(--color-accent-400)' }}
                  />
                )}
                <Icon size={17} weight={current ? 'fill' : 'regular'} aria-hidden="true" />
                <span className="flex-1 truncate">{item.label}</span>
                {count !== null && count > 0 && (
                  <span
                    className="rounded-full px-1.5 text-[10.5px] leading-[18px]"
                    style={
                      current
                        ? { background: 'var(--color-accent-800)', color: 'var(--color-accent-100)' }
                        : { background: 'var(--color-neutral-800)', color: 'var(--color-neutral-200)' }
                    }
                  >
                    {count}
                  </span>
                )}
              </button>
            );
          })}
        </div>
      ))}
      <div className="flex-1" />
      <button type="button" className="n-btn n-btn-ghost n-tip-host justify-start" onClick={onLogout}>
        <SignOutIcon size={17} aria-hidden="true" />
        Sair
        <span className="n-tip" aria-hidden="true">
          Sair
        </span>
      </button>
      <VersionFooter />
    </nav>
  );
}
