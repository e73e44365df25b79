import { CaretDown, CaretUp, Check, Lightning, Repeat, Skull, Warning, type Icon } from '@phosphor-icons/react';
import { useEffect, useId, useState } from 'react';
import { gameApi } from './gameApi';
import { EmptyState } from '../core/EmptyState';
import { LoadingState } from '../core/LoadingState';
import { ShownText, ShownTitle } from '../core/ShownText';
import { Tabs } from '../core/Tabs';
import { num } from './gameLabels';
import type { Quest, RecurringQuest } from './gameRecords';
import { dateAndTime, isOverdue, pairsText, pointsAtStake, questCardChip, questLogFooter, share, shortDate } from './questLabels';
import { RecurringQuestManager } from './RecurringQuestManager';
import { WindowedList } from '../core/useListWindow';

// A quest's summary inside its row button: cut, with the whole text on hover.
const SUMMARY_CHARS = 600;

type SubTab = 'active' | 'recurring' | 'completed' | 'failed';

const SUB_TABS: readonly { key: SubTab; label: string; icon: Icon }[] = [
  { key: 'active', label: 'Ativas', icon: Lightning },
  { key: 'recurring', label: 'Recorrentes', icon: Repeat },
  { key: 'completed', label: 'Concluídas', icon: Check },
  { key: 'failed', label: 'Falhadas', icon: Skull },
];
const SUB_TAB_KEYS = SUB_TABS.map((t) => t.key);

const EMPTY: Record<Exclude<SubTab, 'recurring'>, { icon: string; title: string; hint: string }> = {
  active: { icon: '⚔️', title: 'Nenhuma meta ativa.', hint: 'Suas metas vão aparecer aqui.' },
  completed: { icon: '🏆', title: 'Nenhuma meta concluída ainda.', hint: 'Suas tarefas concluídas aparecem neste registro.' },
  failed: { icon: '💀', title: 'Nenhuma meta não concluída.', hint: 'Mantenha assim.' },
};

interface Lists {
  active: Quest[];
  completed: Quest[];
  failed: Quest[];
  recurring: RecurringQuest[];
}

const asList = <T,>(result: PromiseSettledResult<unknown>): T[] =>
  result.status === 'fulfilled' && Array.isArray(result.value) ? (result.value as T[]) : [];

// The "Metas" tab: the quests by status and the recurring quests, read each time it is shown.
const questKey = (quest: { id: unknown }) => String(quest.id);

export function QuestLog() {
  const [lists, setLists] = useState<Lists | null>(null);
  const [tab, setTab] = useState<SubTab>('active');
  const [expanded, setExpanded] = useState<string | null>(null);
  const panelId = useId();

  useEffect(() => {
    let alive = true;
    // Each read settles on its own; a failed one is an empty list, without a message.
    void Promise.allSettled([
      gameApi.getGameQuests('ACTIVE'),
      gameApi.getGameQuests('COMPLETED'),
      gameApi.getGameQuests('FAILED'),
      gameApi.getRecurringQuests(),
    ]).then(([active, completed, failed, recurring]) => {
      if (!alive) return;
      setLists({
        active: asList<Quest>(active),
        completed: asList<Quest>(completed),
        failed: asList<Quest>(failed),
        recurring: asList<RecurringQuest>(recurring),
      });
    });
    return () => {
      alive = false;
    };
  }, []);

  if (lists === null) return <LoadingState message="Quillmark consulta o registro de missões da sua conta…" />;

  const counts: Record<SubTab, number> = {
    active: lists.active.length,
    recurring: lists.recurring.length,
    completed: lists.completed.length,
    failed: lists.failed.length,
  };
  const now = Date.now();

  return (
    <section aria-label="Metas" className="flex flex-col gap-4">
      <Tabs
        label="Metas por status"
        keys={SUB_TAB_KEYS}
        selected={tab}
        onSelect={(key) => {
          setTab(key);
          setExpanded(null);
        }}
        tabPanelId={() => panelId}
        className="grid grid-cols-2 gap-1 p-1 sm:flex"
        style={{ borderRadius: 'var(--radius-md)', background: 'color-mix(in srgb, var(--color-text) 4%, transparent)' }}
        renderTab={(key, chosen) => {
          const { label, icon: TabIcon } = SUB_TABS.find((t) => t.key === key)!;
          return {
            className: 'flex min-w-0 flex-1 cursor-pointer items-center justify-center gap-1.5 whitespace-nowrap',
            style: {
              minHeight: 34,
              padding: '0 10px',
              fontSize: 12.5,
              borderRadius: 'calc(var(--radius-md) - 2px)',
              background: chosen ? 'var(--color-surface)' : 'transparent',
              boxShadow: chosen ? '0 0 0 1px color-mix(in srgb, var(--color-accent) 45%, transparent)' : 'none',
              color: chosen ? 'var(--color-text)' : 'var(--color-neutral-400)',
            },
            children: (
              <>
                <TabIcon size={15} weight={chosen ? 'fill' : 'regular'} aria-hidden="true" />
                {label}
                {counts[key] > 0 ? (
                  <span className="tabular-nums" style={{ fontSize: 11, color: 'var(--color-accent-200)' }}>
                    {counts[key]}
                  </span>
                ) : null}
              </>
            ),
          };
        }}
      />

      <div role="tabpanel" id={panelId} aria-label={SUB_TABS.find((t) => t.key === tab)?.label}>
        {tab === 'recurring' ? (
          <RecurringQuestManager quests={lists.recurring} />
        ) : lists[tab].length === 0 ? (
          <EmptyState {...EMPTY[tab]} />
        ) : (
          <WindowedList as="ul" items={lists[tab]} keyOf={questKey} resetKey={tab} className="grid gap-3" style={{ gridTemplateColumns: 'repeat(auto-fill, minmax(min(100%, 300px), 1fr))' }}>
            {(quest) => {
              const id = questKey(quest);
              return (
                <li data-row-key={id} className="min-w-0">
                  <QuestCard quest={quest} now={now} expanded={expanded === id} onToggle={() => setExpanded((current) => (current === id ? null : id))} />
                </li>
              );
            }}
          </WindowedList>
        )}
      </div>

      <hr className="n-rule" style={{ background: 'linear-gradient(90deg, transparent, var(--color-divider), transparent)' }} />
      <p className="text-center tabular-nums" style={{ fontSize: 11.5, color: 'var(--color-neutral-400)' }}>
        {questLogFooter({ ...counts, points: pointsAtStake(lists.active) })}
      </p>
    </section>
  );
}

export interface QuestCardProps {
  quest: Quest;
  expanded: boolean;
  onToggle: () => void;
  /** The clock the deadline is compared with; now by default. */
  now?: number;
}

// One quest: type, deadline, progress and reward; expanded, its objective, extras and penalty.
export function QuestCard({ quest, expanded, onToggle, now = Date.now() }: QuestCardProps) {
  const chip = questCardChip(quest.quest_type);
  const overdue = isOverdue(quest, now);
  const deadline = shortDate(quest.deadline);
  const total = num(quest.progress_total);
  const percent = share(quest.progress_current, total);
  const summary = quest.description || quest.objective || '';
  const extras = pairsText(quest.reward_extra);
  const penalty = pairsText(quest.penalty);
  const completed = dateAndTime(quest.completed_at);
  const showObjective = Boolean(quest.objective) && quest.objective !== quest.description;

  return (
    <div
      className="n-card h-full"
      style={overdue ? { boxShadow: '0 0 0 1px color-mix(in srgb, var(--bad) 40%, transparent)' } : undefined}
      data-overdue={overdue ? '' : undefined}
    >
      <button type="button" aria-expanded={expanded} className="flex w-full min-h-0 cursor-pointer flex-col gap-2 p-4 text-left" onClick={onToggle}>
        <span className="flex w-full items-center gap-2">
          <span className="n-chip" style={{ background: chip.background, color: chip.color }}>
            {chip.label}
          </span>
          <span className="ml-auto flex items-center gap-1 tabular-nums" style={{ fontSize: 11, color: overdue ? 'var(--bad-text)' : 'var(--color-neutral-500)' }}>
            {deadline ? (
              <>
                {overdue ? <Warning size={13} weight="fill" aria-hidden="true" /> : null}
                {overdue ? 'Venceu ' : 'Prazo '}
                {deadline}
              </>
            ) : null}
          </span>
          {expanded ? <CaretUp size={14} aria-hidden="true" /> : <CaretDown size={14} aria-hidden="true" />}
        </span>
        <span className="font-semibold break-words" style={{ fontSize: 14 }}>
          <ShownTitle text={quest.title} />
        </span>
        {summary ? (
          <span className={expanded ? 'break-words' : 'line-clamp-2'} style={{ fontSize: 12, color: 'var(--color-neutral-400)' }}>
            <ShownTitle text={summary} max={SUMMARY_CHARS} />
          </span>
        ) : null}
        {total > 0 ? (
          <span className="n-bar w-full" style={{ height: 4 }} aria-label={`Progresso ${percent}%`}>
            <span style={{ width: `${Math.max(0, Math.min(100, percent))}%` }} />
          </span>
        ) : null}
        <span style={{ fontSize: 11.5, color: 'var(--color-accent-300)' }}>+{num(quest.reward_exp)} pontos</span>
      </button>
      {expanded ? (
        <div className="flex flex-col gap-1.5 px-4 pb-4" style={{ fontSize: 12 }}>
          <hr className="n-rule mb-1" />
          {showObjective ? <Line caption="Objetivo" text={quest.objective ?? ''} /> : null}
          {extras ? <Line caption="Extras" text={extras} /> : null}
          {penalty ? <Line caption="Penalidade" text={penalty} colour="var(--bad-text)" /> : null}
          {completed ? <p style={{ color: 'var(--color-neutral-400)' }}>Concluída em: {completed}</p> : null}
          <p className="tabular-nums" style={{ color: 'var(--color-neutral-500)', fontSize: 11 }}>
            ID: {String(quest.id).slice(0, 8)}
          </p>
        </div>
      ) : null}
    </div>
  );
}

function Line({ caption, text, colour }: { caption: string; text: string; colour?: string }) {
  return (
    <p className="break-words">
      <span style={{ color: 'var(--color-neutral-500)' }}>{caption}</span> <span style={colour ? { color: colour } : undefined}><ShownText text={text} /></span>
    </p>
  );
}
