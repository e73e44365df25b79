import { CheckIcon, PauseIcon, PlayIcon, RepeatIcon, TrashIcon } from '@phosphor-icons/react';
import { useEffect, useState } from 'react';
import { cutTitle, ShownText, ShownTitle, TEXT_PART_CHARS } from '../core/ShownText';
import { workspaceApi } from './workspaceApi';
import { Spinner } from '../core/Spinner';
import { goalLabel, goalPercent, overallPercent, shortDate, statusActions, statusChip, windowDays, type Wish, type WishQuest } from './wishRecords';
import { WindowedList } from '../core/useListWindow';

const linkedKey = (quest: WishQuest) => String(quest.id);
const CHIP_STYLE = { fontSize: 9.5, letterSpacing: '0.14em', padding: '2px 7px', borderRadius: 5 };

function Bar({ percent, label }: { percent: number; label?: string }) {
  return (
    <div className="n-bar" role="progressbar" aria-label={label} aria-valuenow={percent} aria-valuemin={0} aria-valuemax={100}>
      <span style={{ width: `${percent}%` }} />
    </div>
  );
}

export interface WishCardProps {
  wish: Wish;
  onDelete: (id: string) => unknown;
  onUpdateStatus: (id: string, status: string) => unknown;
}

export function WishCard({ wish, onDelete, onUpdateStatus }: WishCardProps) {
  const [quests, setQuests] = useState<WishQuest[] | null>(null);

  // Goals are read once per wish id; an answer for a card that went away or changed wish is dropped.
  useEffect(() => {
    let live = true;
    setQuests(null);
    workspaceApi.getWishQuests(wish.id).then(
      (answer) => live && setQuests(Array.isArray(answer) ? (answer as WishQuest[]) : []),
      () => live && setQuests([]),
    );
    return () => {
      live = false;
    };
  }, [wish.id]);

  const chip = statusChip(wish.status);
  const actions = statusActions(wish.status);
  const since = shortDate(wish.created_at);

  return (
    <article className="n-card flex flex-col gap-3 p-4" aria-label={cutTitle(wish.title).shown}>
      <header className="flex items-center justify-between gap-2">
        <span className={chip.className} style={CHIP_STYLE}>
          {chip.label}
        </span>
        {since && (
          <span className="text-xs" style={{ color: 'var(--color-text-muted)' }}>
            desde {since}
          </span>
        )}
      </header>
      <div className="flex flex-col gap-1">
        <h3 className="text-base font-semibold" style={{ overflowWrap: 'anywhere' }}>
          <ShownTitle text={wish.title} />
        </h3>
        {wish.description && (
          <p className="text-xs" style={{ color: 'var(--color-text-muted)' }}>
            <ShownText text={wish.description} />
          </p>
        )}
        {wish.plan_summary && (
          <p className="text-xs italic" style={{ color: 'var(--color-accent)' }}>
            <ShownText text={wish.plan_summary} />
          </p>
        )}
      </div>
      {quests === null ? (
        <p role="status" className="flex items-center gap-2 text-xs" style={{ color: 'var(--color-text-muted)' }}>
          <Spinner size={16} tone="current" /> Consultando as metas do desejo…
        </p>
      ) : quests.length === 0 ? (
        <p className="text-xs" style={{ color: 'var(--color-text-muted)' }}>
          Nenhuma meta vinculada.
        </p>
      ) : (
        <>
          <WindowedList as="ul" items={quests} keyOf={linkedKey} className="flex flex-col gap-3">
            {(quest) => (
              <li data-row-key={linkedKey(quest)} className="flex flex-col gap-1">
                <div className="flex items-center gap-2 text-sm">
                  <RepeatIcon aria-hidden className="shrink-0" />
                  <span className="min-w-0 flex-1 truncate" title={cutTitle(quest.title, TEXT_PART_CHARS).shown}>
                    <ShownTitle text={quest.title} />
                  </span>
                  <span className="shrink-0 tabular-nums">
                    {quest.progress_current ?? 0}/{quest.progress_total}
                  </span>
                </div>
                <Bar percent={goalPercent(quest)} label={quest.title} />
                <span className="text-xs" style={{ color: 'var(--color-text-muted)' }}>
                  {goalLabel(quest)}
                </span>
                {quest.objective_per_day && <span className="text-xs">{quest.objective_per_day}</span>}
              </li>
            )}
          </WindowedList>
          <div className="flex flex-col gap-1">
            <Bar percent={overallPercent(quests)} label="Progresso geral" />
            <span className="text-xs" style={{ color: 'var(--color-text-muted)' }}>
              {`${overallPercent(quests)}% · janela ${windowDays(quests)}d`}
            </span>
          </div>
        </>
      )}
      <div className="mt-auto flex flex-wrap justify-end gap-1">
        {actions.includes('pause') && (
          <button type="button" className="n-btn n-btn-ghost text-xs" onClick={() => void onUpdateStatus(wish.id, 'PAUSED')}>
            <PauseIcon aria-hidden /> Pausar
          </button>
        )}
        {actions.includes('complete') && (
          <button type="button" className="n-btn n-btn-ghost text-xs" style={{ color: 'var(--ok-text)' }} onClick={() => void onUpdateStatus(wish.id, 'COMPLETED')}>
            <CheckIcon aria-hidden /> Concluir
          </button>
        )}
        {actions.includes('resume') && (
          <button type="button" className="n-btn n-btn-ghost text-xs" style={{ color: 'var(--ok-text)' }} onClick={() => void onUpdateStatus(wish.id, 'ACTIVE')}>
            <PlayIcon aria-hidden /> Retomar
          </button>
        )}
        <button type="button" className="n-btn n-btn-ghost text-xs" style={{ color: 'var(--bad-text)' }} onClick={() => void onDelete(wish.id)}>
          <TrashIcon aria-hidden /> Apagar
        </button>
      </div>
    </article>
  );
}
