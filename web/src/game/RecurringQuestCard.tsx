import { Check, Pause, Play, Trash } from '@phosphor-icons/react';
import { cutTitle, ShownText, ShownTitle } from '../core/ShownText';
import { Caret } from './Caret';
import { Details } from './Details';
import { num } from './gameLabels';
import type { RecurringQuest } from './gameRecords';
import { labelsText, recurrenceLabel, recurringStatus, share, templateText } from './questLabels';
import { ToneButton } from './ToneButton';

export interface RecurringQuestCardProps {
  quest: RecurringQuest;
  expanded: boolean;
  onToggle: () => void;
  onDelete: (id: string | number) => void;
  onUpdateStatus: (id: string | number, status: string) => void;
}

// One recurring quest: status, recurrence, progress in days, and what can be done with it.
export function RecurringQuestCard({ quest, expanded, onToggle, onDelete, onUpdateStatus }: RecurringQuestCardProps) {
  const status = recurringStatus(quest.status);
  const percent = share(quest.progress_current, quest.progress_total);
  return (
    <article aria-label={cutTitle(quest.title).shown} className="n-card-flat flex gap-2 p-3">
      <Caret expanded={expanded} onToggle={onToggle} />
      <div className="flex min-w-0 flex-1 flex-col gap-2">
        <div className="flex flex-wrap items-start gap-2">
          <div className="flex min-w-0 flex-1 flex-wrap items-center gap-1.5">
            <span className="min-w-0 text-sm font-semibold break-words"><ShownTitle text={quest.title} /></span>
            <span className={status.chip}>{status.label}</span>
            {quest.recurrence ? <span className="n-chip n-chip-accent">{recurrenceLabel(quest.recurrence)}</span> : null}
          </div>
          <div className="flex shrink-0 gap-1">
            {status.status === 'ACTIVE' ? (
              <>
                <ToneButton tone="info" title="Pausar" icon={Pause} onClick={() => onUpdateStatus(quest.id, 'PAUSED')} />
                <ToneButton tone="ok" title="Concluir" icon={Check} onClick={() => onUpdateStatus(quest.id, 'COMPLETED')} />
              </>
            ) : status.status === 'PAUSED' ? (
              <ToneButton tone="ok" title="Retomar" icon={Play} onClick={() => onUpdateStatus(quest.id, 'ACTIVE')} />
            ) : null}
            <ToneButton tone="bad" title="Deletar" icon={Trash} onClick={() => onDelete(quest.id)} />
          </div>
        </div>
        {quest.description ? (
          <p className={expanded ? 'break-words' : 'truncate'} style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
            <ShownText text={quest.description} />
          </p>
        ) : null}
        {expanded ? (
          <Details
            rows={[
              ['Objetivo/dia', quest.objective_per_day || '·'],
              ['Template', templateText(quest.card_difficulty, quest.card_name_template)],
              ['Labels', labelsText(quest.card_labels)],
              ['Período', `${quest.start_date ?? ''} → ${quest.end_date ?? ''}`],
            ]}
          />
        ) : null}
        <div className="flex flex-col gap-1">
          <p className="tabular-nums" style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>
            Progresso {num(quest.progress_current)}/{num(quest.progress_total)} dias · {percent}%
          </p>
          <div className="n-bar" aria-hidden="true">
            <span style={{ width: `${Math.max(0, Math.min(100, percent))}%` }} />
          </div>
        </div>
      </div>
    </article>
  );
}
