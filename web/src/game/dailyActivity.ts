// The words of the daily activity banner, at a given time. No React.
import { num } from './gameLabels';
import type { DailySurvival } from './gameRecords';

export type DailyTone = 'pending' | 'met' | 'syncing' | 'unavailable';

export interface DailyBannerText {
  tone: DailyTone;
  title: string;
  body?: string;
  aside?: string;
}

export const DAILY_TICK_MS = 30_000;

/** "restam 1h 29m": the whole hours and minutes left until the end of the local day. */
export function timeLeftToday(now: number): string {
  const end = new Date(now);
  end.setHours(23, 59, 59, 999);
  const left = Math.max(0, end.getTime() - now);
  const hours = Math.floor(left / 3_600_000);
  const minutes = Math.floor((left % 3_600_000) / 60_000);
  return `restam ${hours}h ${String(minutes).padStart(2, '0')}m`;
}

/** `unavailable`: the record's read failed, so there is nothing on its way to wait for. */
export function dailyBannerText(
  daily: DailySurvival | null | undefined,
  streak: number | null | undefined,
  now: number,
  unavailable = false,
): DailyBannerText {
  const days = num(streak);
  if (!daily && unavailable) {
    return { tone: 'unavailable', title: 'Atividade diária indisponível', body: 'Não foi possível carregar as tarefas de hoje.' };
  }
  if (!daily) return { tone: 'syncing', title: 'Atividade diária: sincronizando…', body: 'Carregando as tarefas de hoje.' };
  if (daily.target_met) {
    const done = num(daily.cards_completed);
    const one = done === 1;
    return {
      tone: 'met',
      title: `Atividade diária cumprida · ${done}${one ? ' tarefa' : ' tarefas'}${one ? ' concluída' : ' concluídas'} hoje.`,
      aside: `sequência ${days}d`,
    };
  }
  return {
    tone: 'pending',
    title: 'Atividade diária pendente',
    body: `Conclua uma tarefa até 23:59: a vitalidade diminui e a sequência de ${days} dias é reiniciada.`,
    aside: timeLeftToday(now),
  };
}
