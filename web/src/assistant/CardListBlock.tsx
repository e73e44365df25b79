import { ClockIcon } from '@phosphor-icons/react';
import { PAGE } from '../core/pageKeys';
import { setPageHash } from '../core/pageLinks';
import { useShownSlice } from '../core/useShownSlice';
import { difficultyColours, type TaskLine } from './replyBlocks';

export interface CardListBlockProps {
  title: string | null;
  items: readonly TaskLine[];
}

export function TaskRow({ task }: { task: TaskLine }) {
  const badge = difficultyColours(task.difficulty);
  return (
    <li className="flex flex-wrap items-center gap-x-2 gap-y-1 py-1.5" style={{ fontSize: 12.5 }}>
      <span
        className="shrink-0 tabular-nums text-center"
        style={{ minWidth: 24, padding: '1px 6px', borderRadius: 6, fontSize: 11, fontWeight: 600, ...badge }}
      >
        {task.difficulty}
      </span>
      <span className="min-w-0 flex-1 basis-40 overflow-hidden text-ellipsis whitespace-nowrap" title={task.title}>
        {task.title}
      </span>
      <span className="flex min-w-0 flex-wrap items-center gap-1.5">
        <span className="n-chip max-w-48 overflow-hidden text-ellipsis">{task.list}</span>
        {task.due ? (
          <span className={`n-chip ${task.overdue ? 'n-chip-bad' : 'n-chip-warn'}`}>
            <ClockIcon size={12} aria-hidden="true" />
            {task.overdue ? 'venceu' : 'vence'} {task.due}
            {task.ago ? ` · ${task.ago}` : ''}
          </span>
        ) : null}
      </span>
    </li>
  );
}

/** Task lines of a reply as a list of cards, with a way to the board. */
export const TASKS_SHOWN = 50;

export function CardListBlock({ title, items }: CardListBlockProps) {
  const { shown, more } = useShownSlice(items, TASKS_SHOWN);
  const overdue = items.filter((item) => item.overdue === true).length;
  const heading = title ?? 'Cards';
  return (
    <section aria-label={heading} className="n-card-flat p-3 flex flex-col gap-2">
      <div className="flex flex-wrap items-center gap-2">
        <h4 style={{ fontSize: 13, fontWeight: 600 }}>{heading}</h4>
        {overdue > 0 ? <span className="n-chip n-chip-bad">{overdue} vencidos</span> : null}
        <span className="ml-auto" style={{ fontSize: 11.5, color: 'var(--color-neutral-400)' }}>
          {items.length} tarefas
        </span>
      </div>
      <ul className="overflow-y-auto divide-y divide-[color:var(--color-divider)]" style={{ maxHeight: '18rem' }}>
        {shown.map((task, i) => (
          <TaskRow key={i} task={task} />
        ))}
      </ul>
      {more}
      <div>
        <button type="button" className="n-btn n-btn-outline" style={{ minHeight: 30, fontSize: 12 }} onClick={() => setPageHash(PAGE.board)}>
          Abrir Tarefas
        </button>
      </div>
    </section>
  );
}
