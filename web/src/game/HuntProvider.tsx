import { createContext, useContext, type ReactNode } from 'react';

// Placeholder until the focus-session provider is built: no session ever runs.
export interface ActiveHunt {
  cardId: string;
  cardName: string;
  plannedMinutes: number;
  startedAt: number;
  url?: string | null;
}

export interface HuntContextValue {
  hunt: ActiveHunt | null;
}

const HuntContext = createContext<HuntContextValue | null>(null);

export function HuntProvider({ children }: { children: ReactNode }) {
  return <HuntContext.Provider value={{ hunt: null }}>{children}</HuntContext.Provider>;
}

export function useHunts(): HuntContextValue {
  const value = useContext(HuntContext);
  if (!value) throw new Error('useHunts must be inside HuntProvider');
  return value;
}
