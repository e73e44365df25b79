import { memo } from 'react';
import { ShownTitle } from '../core/ShownText';
import { MISSION_STATES, missionState, runningMissions, shadowStatusLine, topShadows } from './automationSummary';
import type { Mission, Shadow } from './gameRecords';
import { RankBadge } from './RankBadge';
import { automationsKicker } from './todayTexts';

export interface AutomationsSummaryCardProps {
  shadows: readonly Shadow[];
  missions: readonly Mission[];
  /** When the records were last loaded; the mission times are counted from a fresh clock then. */
  loadedAt: number | null;
  onManage: () => void;
}

// The three strongest automations and where their missions stand.
export const AutomationsSummaryCard = memo(function AutomationsSummaryCard({ shadows, missions, onManage }: AutomationsSummaryCardProps) {
  const now = Date.now();
  const running = runningMissions(missions);
  return (
    <section aria-label="Automações" className="n-card p-4">
      <div className="flex items-center justify-between gap-2">
        <h3 className="n-kicker">{automationsKicker(shadows.length)}</h3>
        <button type="button" className="n-btn n-btn-ghost" style={{ minHeight: 28, padding: '0 8px', fontSize: 12 }} onClick={onManage}>
          gerenciar
        </button>
      </div>
      {shadows.length === 0 ? (
        <p className="mt-3 italic" style={{ fontSize: 13, color: 'var(--color-neutral-400)' }}>
          Conclua tarefas de dificuldade 5 ou maior para liberar automações.
        </p>
      ) : (
        <ul className="mt-3 flex flex-col gap-2.5">
          {topShadows(shadows).map((shadow) => {
            const mission = running.get(String(shadow.id));
            const state = MISSION_STATES[missionState(mission, now)];
            return (
              <li key={shadow.id} className="flex items-center gap-3">
                <RankBadge rank={shadow.rank || 'E'} size={32} fontSize={13} />
                <div className="min-w-0 flex-1">
                  <p className="truncate text-sm"><ShownTitle text={shadow.name} /></p>
                  <p className="break-words" style={{ fontSize: 11, color: 'var(--color-neutral-500)' }}>
                    {shadowStatusLine(shadow, mission, now)}
                  </p>
                </div>
                <span className={state.chip}>{state.label}</span>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
});
