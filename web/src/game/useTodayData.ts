// The Today page's records for React: the page owns one TodayDataController, runs its mount
// sequence when shown and its refresh on the service's events.
import { useEffect } from 'react';
import { useAutoRefresh } from '../core/useAutoRefresh';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { TODAY_REFRESH_EVENTS, TodayDataController, type TodayState } from './todayDataController';

export interface TodayData extends TodayState {
  fullReload: () => Promise<void>;
  syncNow: () => Promise<void>;
}

export function useTodayData(): TodayData {
  const controller = useOwnedStore(() => new TodayDataController());
  const state = useStore(controller);
  const { mountSequence, refresh, fullReload, syncNow } = controller;

  useEffect(() => {
    void mountSequence();
  }, [mountSequence]);
  useAutoRefresh(refresh, TODAY_REFRESH_EVENTS);

  return { ...state, fullReload, syncNow };
}
