import { ArrowRight, CheckCircle, ClipboardText, Warning, WarningCircle, type Icon } from '@phosphor-icons/react';
import type { ReactNode } from 'react';
import {
  Area,
  AreaChart,
  Bar,
  BarChart,
  Cell,
  Legend,
  Line,
  LineChart,
  Pie,
  PieChart,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from 'recharts';
import { ShownTitle } from '../core/ShownText';
import {
  AXIS_TICK,
  CHART_TOOLTIP_STYLE,
  categorySlices,
  count,
  notesActivity,
  pointSources,
  questTimeline,
  questTypeSlices,
  recurringColour,
  recurringStatusColour,
  sprintBars,
  wipGauge,
  WIP_CAPACITY,
  WIP_WARNING_POINTS,
  type BoardFigures,
  type NotesFigures,
  type QuestFigures,
} from './analyticsCharts';

function Card({ kicker, right, children, label }: { kicker: string; right?: ReactNode; children: ReactNode; label?: string }) {
  return (
    <section aria-label={label ?? kicker} className="n-card flex min-w-0 flex-col gap-3 p-4">
      <div className="flex items-center justify-between gap-2">
        <h3 className="n-kicker">{kicker}</h3>
        {right ? (
          <span className="tabular-nums" style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>
            {right}
          </span>
        ) : null}
      </div>
      {children}
    </section>
  );
}

function Empty({ children, colour = 'var(--color-neutral-400)' }: { children: ReactNode; colour?: string }) {
  return (
    <p className="italic" style={{ fontSize: 12.5, color: colour }}>
      {children}
    </p>
  );
}

function StatCards({ items, label }: { items: { label: string; value: ReactNode; colour?: string }[]; label: string }) {
  return (
    <div role="group" aria-label={label} className="grid gap-3" style={{ gridTemplateColumns: 'repeat(auto-fit, minmax(180px, 1fr))' }}>
      {items.map((item) => (
        <div key={item.label} className="n-card-flat p-4">
          <p className="n-kicker n-kicker-muted" style={{ fontSize: 10.5, letterSpacing: '0.16em' }}>
            {item.label}
          </p>
          <p className="mt-1 font-medium tabular-nums" style={{ fontSize: 28, color: item.colour ?? 'var(--color-text)' }}>
            {item.value}
          </p>
        </div>
      ))}
    </div>
  );
}

export function NotesStats({ notes }: { notes: NotesFigures | null | undefined }) {
  return (
    <StatCards
      label="Notas"
      items={[
        { label: 'Total Notas', value: count(notes?.total) },
        { label: 'Fixadas', value: count(notes?.pinned_count) },
        { label: 'Categorias', value: Object.keys(notes?.by_category ?? {}).length },
        { label: 'Tags em Uso', value: (notes?.by_tag ?? []).length },
      ]}
    />
  );
}

export function QuestStats({ quests }: { quests: QuestFigures }) {
  return (
    <StatCards
      label="Resumo das metas"
      items={[
        { label: 'Total de Metas', value: count(quests.total_quests) },
        { label: 'Taxa de Conclusão', value: `${count(quests.completion_rate)}%`, colour: 'var(--ok-text)' },
        { label: 'Recorrentes Ativas', value: count(quests.active_recurring) },
        { label: 'pontos Média/Meta', value: count(quests.avg_reward), colour: 'var(--color-accent-300)' },
      ]}
    />
  );
}

const BOARD_LISTS: readonly { key: 'todo' | 'doing' | 'done'; label: string; icon: Icon; colour: string }[] = [
  { key: 'todo', label: 'To Do', icon: ClipboardText, colour: 'var(--color-neutral-400)' },
  { key: 'doing', label: 'Doing', icon: ArrowRight, colour: 'var(--color-accent-400)' },
  { key: 'done', label: 'Done', icon: CheckCircle, colour: 'var(--ok)' },
];

export function BoardHealthCard({ trello }: { trello: BoardFigures | null | undefined }) {
  if (!trello) {
    return (
      <Card kicker="Board health">
        <Empty>Trello não configurado</Empty>
      </Card>
    );
  }
  const doing = count(trello.board_health?.doing?.points);
  return (
    <Card kicker="Board health" right={`${count(trello.total_cards)} tarefas / ${count(trello.total_points)} pts`}>
      <div className="grid grid-cols-3 gap-2">
        {BOARD_LISTS.map(({ key, label, icon: ListIcon, colour }) => {
          const list = trello.board_health?.[key];
          return (
            <div key={key} className="n-card-flat flex flex-col gap-1 p-3">
              <ListIcon size={20} aria-hidden="true" style={{ color: colour }} />
              <p className="font-medium tabular-nums" style={{ fontSize: 24 }}>
                {count(list?.points)}
              </p>
              <p style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>
                pts ({count(list?.cards)} tarefas)
              </p>
              <p style={{ fontSize: 12, color: colour }}>{label}</p>
            </div>
          );
        })}
      </div>
      {doing > WIP_WARNING_POINTS ? (
        <p
          role="status"
          className="flex items-center gap-2 rounded-md px-3 py-2"
          style={{ fontSize: 12, color: 'var(--warn-text)', background: 'color-mix(in srgb, var(--warn) 10%, transparent)' }}
        >
          <Warning size={15} aria-hidden="true" />
          WIP alto: {doing} pts em Doing. Considere finalizar tarefas antes de pegar novas.
        </p>
      ) : null}
    </Card>
  );
}

export function WipCapacityGauge({ trello }: { trello: BoardFigures | null | undefined }) {
  if (!trello?.board_health) return null;
  const points = count(trello.board_health.doing?.points);
  const { share, state } = wipGauge(points);
  return (
    <Card kicker="WIP capacity">
      <p className="tabular-nums">
        <span className="font-medium" style={{ fontSize: 28 }}>
          {points}
        </span>{' '}
        <span style={{ fontSize: 13, color: 'var(--color-neutral-400)' }}>
          / {WIP_CAPACITY} pts
        </span>
      </p>
      <div role="meter" aria-label="Capacidade de WIP" aria-valuenow={Math.round(share)} aria-valuemin={0} aria-valuemax={100} className="overflow-hidden rounded" style={{ height: 8, background: 'color-mix(in srgb, var(--color-text) 8%, transparent)' }}>
        <div style={{ width: `${share}%`, height: '100%', background: state.colour }} />
      </div>
      <p style={{ fontSize: 12, color: state.colour }}>
        {state.label}: {Math.round(share)}% da capacidade
      </p>
    </Card>
  );
}

export function SprintVelocityChart({ trello }: { trello: BoardFigures | null | undefined }) {
  const { bars, mean } = sprintBars(trello?.sprint_velocity);
  if (bars.length === 0) {
    return (
      <Card kicker="Sprint velocity">
        <Empty>Nenhuma sprint arquivada ainda</Empty>
      </Card>
    );
  }
  return (
    <Card kicker="Sprint velocity" right={`Média: ${mean} pts/sprint`}>
      <div style={{ height: 208 }}>
        <ResponsiveContainer width="100%" height="100%" minWidth={0}>
          <BarChart data={bars}>
            <XAxis dataKey="name" tick={{ ...AXIS_TICK, fontSize: 10 }} axisLine={false} tickLine={false} />
            <YAxis width={30} tick={{ ...AXIS_TICK, fontSize: 11 }} axisLine={false} tickLine={false} />
            <Tooltip {...CHART_TOOLTIP_STYLE} formatter={(value, name) => [`${value} ${name === 'points' ? 'pts' : 'cards'}`, name === 'points' ? 'Pontos' : 'Cards']} />
            <Bar isAnimationActive={false} dataKey="points" barSize={28} fill="var(--color-accent-500)" radius={[4, 4, 0, 0]} />
          </BarChart>
        </ResponsiveContainer>
      </div>
    </Card>
  );
}

export function OverdueCardsList({ trello }: { trello: BoardFigures | null | undefined }) {
  if (!trello) return null;
  const overdue = trello.overdue ?? [];
  return (
    <Card kicker="Cards vencidos" right={overdue.length > 0 ? <span className="n-chip n-chip-bad">{overdue.length}</span> : undefined}>
      {overdue.length === 0 ? (
        <Empty colour="var(--ok-text)">Nenhuma tarefa vencido</Empty>
      ) : (
        <ul className="flex flex-col gap-1.5 overflow-y-auto" style={{ maxHeight: 240 }}>
          {overdue.map((card, index) => (
            <li key={`${index}-${card.name}`} className="flex items-start gap-2 rounded-md px-3 py-2" style={{ background: 'color-mix(in srgb, var(--bad) 6%, transparent)' }}>
              <WarningCircle size={16} aria-hidden="true" style={{ color: 'var(--bad-text)', flexShrink: 0, marginTop: 2 }} />
              <div className="min-w-0">
                <p className="truncate text-sm"><ShownTitle text={card.name} /></p>
                <p style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>
                  Venceu: {card.due ?? ''}
                  {card.list ? ` · ${card.list}` : ''}
                  {count(card.points) > 0 ? ` · ${count(card.points)} pts` : ''}
                </p>
              </div>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}

export function NotesByCategoryChart({ notes }: { notes: NotesFigures | null | undefined }) {
  const slices = categorySlices(notes?.by_category);
  if (slices.length === 0) return null;
  return (
    <Card kicker="Notas por categoria">
      <div className="flex flex-wrap items-center gap-4">
        <div style={{ width: 160, height: 160 }}>
          <PieChart width={160} height={160}>
            <Pie data={slices} dataKey="value" nameKey="label" innerRadius={35} outerRadius={65} paddingAngle={2} stroke="none" isAnimationActive={false}>
              {slices.map((s) => (
                <Cell key={s.key} fill={s.colour} aria-label={s.label} />
              ))}
            </Pie>
            <Tooltip {...CHART_TOOLTIP_STYLE} />
          </PieChart>
        </div>
        <ul className="flex min-w-0 flex-1 flex-col gap-1" style={{ fontSize: 12 }}>
          {slices.map((s) => (
            <li key={s.key} className="flex items-center gap-2">
              <span aria-hidden="true" className="rounded-full" style={{ width: 8, height: 8, background: s.colour, flexShrink: 0 }} />
              <span className="min-w-0 flex-1 truncate">{s.label}</span>
              <span className="tabular-nums" style={{ color: 'var(--color-neutral-400)' }}>
                {s.value}
              </span>
            </li>
          ))}
        </ul>
      </div>
    </Card>
  );
}

export function NotesActivityChart({ notes }: { notes: NotesFigures | null | undefined }) {
  const data = notesActivity(notes?.activity);
  if (data.length === 0) return null;
  return (
    <Card kicker="Atividade de notas" right={`${count(notes?.total)} notas total`}>
      <div style={{ height: 192 }}>
        <ResponsiveContainer width="100%" height="100%" minWidth={0}>
          <AreaChart data={data}>
            <defs>
              <linearGradient id="notes-created" x1="0" y1="0" x2="0" y2="1">
                <stop offset="0%" stopColor="var(--color-accent-400)" stopOpacity={0.3} />
                <stop offset="100%" stopColor="var(--color-accent-400)" stopOpacity={0} />
              </linearGradient>
              <linearGradient id="notes-updated" x1="0" y1="0" x2="0" y2="1">
                <stop offset="0%" stopColor="var(--info)" stopOpacity={0.2} />
                <stop offset="100%" stopColor="var(--info)" stopOpacity={0} />
              </linearGradient>
            </defs>
            <XAxis dataKey="date" interval="preserveStartEnd" tick={{ ...AXIS_TICK, fontSize: 10 }} axisLine={false} tickLine={false} />
            <YAxis width={25} allowDecimals={false} tick={{ ...AXIS_TICK, fontSize: 10 }} axisLine={false} tickLine={false} />
            <Tooltip {...CHART_TOOLTIP_STYLE} formatter={(value, name) => [value, name === 'created' ? 'Criadas' : 'Editadas']} />
            <Area isAnimationActive={false} type="monotone" dataKey="created" stroke="var(--color-accent-400)" strokeWidth={2} fill="url(#notes-created)" />
            <Area isAnimationActive={false} type="monotone" dataKey="updated" stroke="var(--info)" strokeWidth={1.5} fill="url(#notes-updated)" />
          </AreaChart>
        </ResponsiveContainer>
      </div>
      <div className="flex gap-4" style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>
        <span className="flex items-center gap-1.5">
          <span aria-hidden="true" style={{ width: 14, height: 2, background: 'var(--color-accent-400)' }} />
          Criadas
        </span>
        <span className="flex items-center gap-1.5">
          <span aria-hidden="true" style={{ width: 14, height: 2, background: 'var(--info)' }} />
          Editadas
        </span>
      </div>
    </Card>
  );
}

export function TopTagsChart({ notes }: { notes: NotesFigures | null | undefined }) {
  const tags = (notes?.by_tag ?? []).slice(0, 10).map((t) => ({ tag: String(t.tag ?? ''), count: count(t.count) }));
  if (tags.length === 0) return null;
  return (
    <Card kicker="Top tags">
      <div style={{ height: 208 }}>
        <ResponsiveContainer width="100%" height="100%" minWidth={0}>
          <BarChart data={tags} layout="vertical">
            <XAxis type="number" allowDecimals={false} tick={{ ...AXIS_TICK, fontSize: 10 }} axisLine={false} tickLine={false} />
            <YAxis type="category" dataKey="tag" width={80} interval={0} tick={{ ...AXIS_TICK, fontSize: 11 }} axisLine={false} tickLine={false} />
            <Tooltip {...CHART_TOOLTIP_STYLE} formatter={(value) => [`${value} notas`, 'Uso']} />
            <Bar isAnimationActive={false} dataKey="count" barSize={16} fill="var(--color-accent-500)" radius={[0, 4, 4, 0]} />
          </BarChart>
        </ResponsiveContainer>
      </div>
    </Card>
  );
}

export function QuestTypeChart({ quests }: { quests: QuestFigures }) {
  const slices = questTypeSlices(quests.by_type);
  if (slices.length === 0) {
    return (
      <Card kicker="Distribuição por tipo">
        <Empty>Nenhuma meta registrada</Empty>
      </Card>
    );
  }
  const total = slices.reduce((sum, s) => sum + s.value, 0);
  return (
    <Card kicker="Distribuição por tipo">
      {/* The slice labels may reach past the chart's box on a narrow card: let them show. */}
      <div className="[&_svg]:overflow-visible" style={{ height: 200 }}>
        <ResponsiveContainer width="100%" height="100%" minWidth={0}>
          <PieChart>
            <Pie
              data={slices}
              dataKey="value"
              nameKey="label"
              outerRadius={70}
              labelLine={false}
              label={({ payload }) => `${payload.label} ${total > 0 ? Math.round((payload.value / total) * 100) : 0}%`}
              fontSize={11}
              isAnimationActive={false}
            >
              {slices.map((s) => (
                <Cell key={s.key} fill={s.colour} aria-label={s.label} />
              ))}
            </Pie>
            <Tooltip {...CHART_TOOLTIP_STYLE} />
          </PieChart>
        </ResponsiveContainer>
      </div>
      <ul className="grid grid-cols-2 gap-1" style={{ fontSize: 12 }}>
        {slices.map((s) => (
          <li key={s.key} className="flex items-center gap-2">
            <span aria-hidden="true" style={{ width: 8, height: 8, background: s.colour, flexShrink: 0 }} />
            <span className="truncate">
              {s.label}: {s.value}
            </span>
          </li>
        ))}
      </ul>
    </Card>
  );
}

export function QuestTimelineChart({ quests }: { quests: QuestFigures }) {
  const data = questTimeline(quests.timeline);
  return (
    <Card kicker="Timeline de metas · 30 dias">
      {data.length === 0 ? (
        <Empty>Nenhum dado disponível</Empty>
      ) : (
        <div style={{ height: 180 }}>
          <ResponsiveContainer width="100%" height="100%" minWidth={0}>
            <LineChart data={data}>
              <XAxis dataKey="date" tick={{ ...AXIS_TICK, fontSize: 9 }} axisLine={false} tickLine={false} />
              <YAxis hide />
              <Tooltip {...CHART_TOOLTIP_STYLE} />
              <Legend iconType="plainline" wrapperStyle={{ fontSize: 11 }} />
              <Line isAnimationActive={false} type="monotone" dataKey="created" name="Criadas" stroke="var(--color-accent-400)" strokeWidth={2} dot={false} />
              <Line isAnimationActive={false} type="monotone" dataKey="completed" name="Concluídas" stroke="var(--ok)" strokeWidth={2} dot={false} />
            </LineChart>
          </ResponsiveContainer>
        </div>
      )}
    </Card>
  );
}

export function RecurringProgressList({ quests }: { quests: QuestFigures }) {
  const list = (quests.recurring_progress ?? []).slice(0, 5);
  return (
    <Card kicker="Progresso recorrentes">
      {list.length === 0 ? (
        <Empty>Nenhuma meta recorrente</Empty>
      ) : (
        <ul className="flex flex-col gap-3">
          {list.map((q, index) => {
            const progress = count(q.progress);
            return (
              <li key={`${index}-${q.title}`} className="flex flex-col gap-1">
                <div className="flex items-baseline justify-between gap-2 text-sm">
                  <span className="min-w-0 truncate"><ShownTitle text={q.title} /></span>
                  <span className="tabular-nums" style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>
                    {count(q.current)}/{count(q.total)}
                  </span>
                </div>
                <div className="overflow-hidden rounded" style={{ height: 5, background: 'color-mix(in srgb, var(--color-text) 8%, transparent)' }}>
                  <div style={{ width: `${Math.max(0, Math.min(100, progress))}%`, height: '100%', background: recurringColour(progress) }} />
                </div>
                <p style={{ fontSize: 11, color: 'var(--color-neutral-400)' }}>
                  {progress}% · <span style={{ color: recurringStatusColour(q.status) }}>{q.status ?? ''}</span>
                </p>
              </li>
            );
          })}
        </ul>
      )}
    </Card>
  );
}

export function PointSourcesChart({ quests }: { quests: QuestFigures }) {
  const sources = pointSources(quests.exp_sources);
  if (sources.length === 0) {
    return (
      <Card kicker="Fontes de pontos">
        <Empty>Nenhum registro</Empty>
      </Card>
    );
  }
  return (
    <Card kicker="De onde vem o pontos">
      <div style={{ height: 200 }}>
        <ResponsiveContainer width="100%" height="100%" minWidth={0}>
          <BarChart data={sources} layout="vertical">
            <XAxis type="number" hide />
            <YAxis type="category" dataKey="label" hide />
            <Tooltip {...CHART_TOOLTIP_STYLE} formatter={(value) => [`${value} pontos`, 'Total']} />
            <Bar isAnimationActive={false} dataKey="exp" fill="var(--color-accent-500)" radius={[0, 4, 4, 0]} />
          </BarChart>
        </ResponsiveContainer>
      </div>
      <ul className="flex flex-col gap-1" style={{ fontSize: 12 }}>
        {sources.map((s, index) => (
          <li key={`${index}-${s.label}`} className="flex justify-between gap-2">
            <span className="truncate">{s.label}</span>
            <span className="tabular-nums" style={{ color: 'var(--color-accent-300)' }}>
              +{s.exp}
            </span>
          </li>
        ))}
      </ul>
    </Card>
  );
}
