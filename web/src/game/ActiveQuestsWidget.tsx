import { memo } from 'react';
import { ShownTitle } from '../core/ShownText';
import { dayMonth, num, questTypeChip } from './gameLabels';
import type { Quest } from './gameRecords';

export interface ActiveQuestsWidgetProps {
  quests: readonly Quest[];
  onShowAll?: () => void;
}

/** The due text of a quest: how long ago it expired, else its deadline's day and month, else "". */
export function questDueText(quest: Quest): string {
  if (quest.expired && num(quest.days_overdue) > 0) return `venceu há ${quest.days_overdue}d`;
  return dayMonth(quest.deadline);
}

export function questProgress(quest: Quest): number | null {
  const total = num(quest.progress_total);
  if (!(total > 0)) return null;
  return Math.max(0, Math.min(100, Math.round((num(quest.progress_current) * 100) / total)));
}

// The first three active quests with type, due date, progress and reward.
export const ActiveQuestsWidget = memo(function ActiveQuestsWidget({ quests, onShowAll }: ActiveQuestsWidgetProps) {
  return (
    <section aria-label="Metas ativas" className="n-card p-4">
      <div className="flex items-center justify-between gap-2">
        <h3 className="n-kicker">METAS ATIVAS</h3>
        {quests.length > 0 && onShowAll ? (
          <button type="button" className="n-btn n-btn-ghost" style={{ minHeight: 28, padding: '0 8px', fontSize: 12 }} onClick={onShowAll}>
            ver todas
          </button>
        ) : null}
      </div>
      {quests.length === 0 ? (
        <p className="mt-3 italic" style={{ fontSize: 13, color: 'var(--color-neutral-400)' }}>
          Nenhuma meta ativa no momento.
        </p>
      ) : (
        <ul className="mt-2">
          {quests.slice(0, 3).map((quest, index) => {
            const chip = questTypeChip(quest.quest_type);
            const due = questDueText(quest);
            const progress = questProgress(quest);
            const reward = num(quest.reward_exp);
            return (
              <li
                key={quest.id}
                className="flex flex-col gap-1.5 py-2.5"
                style={index > 0 ? { borderTop: '1px solid var(--color-divider)' } : undefined}
              >
                <div className="flex items-center gap-2">
                  <span className={chip.chip}>{chip.label}</span>
                  {due ? (
                    <span
                      className="ml-auto tabular-nums"
                      style={{ fontSize: 11, color: quest.expired ? 'var(--bad-text)' : 'var(--color-neutral-500)' }}
                    >
                      {due}
                    </span>
                  ) : null}
                </div>
                <p className="text-sm"><ShownTitle text={quest.title} /></p>
                {progress !== null ? (
                  <div style={{ height: 4, borderRadius: 2, background: 'color-mix(in srgb, var(--color-text) 8%, transparent)', overflow: 'hidden' }}>
                    <div className="bar-fill" style={{ width: `${progress}%`, height: '100%', background: 'var(--color-accent-400)' }} />
                  </div>
                ) : null}
                {reward > 0 ? (
                  <span style={{ fontSize: 11, color: 'var(--color-accent-300)' }}>+{reward} pontos</span>
                ) : null}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
});
