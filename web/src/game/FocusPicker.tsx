import { ArrowsClockwiseIcon, ArrowsDownUpIcon, CalendarBlankIcon, ClockIcon, WarningIcon } from '@phosphor-icons/react';
import { useEffect, useState } from 'react';
import { gameApi } from './gameApi';
import { EmptyState } from '../core/EmptyState';
import { ErrorState } from '../core/ErrorState';
import { LoadingState } from '../core/LoadingState';
import { useOwnedStore } from '../core/useOwnedStore';
import { useStore } from '../core/useStore';
import { FocusPickerController } from './focusPickerController';
import { cardDifficulty, cleanCardTitle, dueInfo, sortHuntCards, urgencyColours } from './huntHelpers';
import { HUNT_SORT_MODES, isHuntSortMode, readHuntSortMode, writeHuntSortMode, type HuntCard, type HuntSortMode } from './hunts';

export interface FocusPickerProps {
  onPick: (card: HuntCard) => void;
}

// The task list of the start dialog: the service's active cards, reloaded every 30 seconds,
// ordered by the sort mode the user keeps.
export function FocusPicker({ onPick }: FocusPickerProps) {
  const model = useOwnedStore(() => new FocusPickerController({ readCards: () => gameApi.getActiveHuntCards() }));
  const { lists, loading, error } = useStore(model);
  const { load } = model;
  const [mode, setMode] = useState<HuntSortMode>(readHuntSortMode);

  useEffect(() => model.start(), [model]);

  const cards = sortHuntCards(lists, mode);

  if (loading) return <LoadingState message="Quillmark carrega suas tarefas…" />;
  if (error !== null && cards.length === 0) return <ErrorState detail={error} onRetry={() => void load()} />;

  const changeMode = (value: string) => {
    if (!isHuntSortMode(value)) return;
    setMode(value);
    writeHuntSortMode(value);
  };

  const now = Date.now();

  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-wrap items-center gap-2">
        <span className="text-xs" style={{ color: 'var(--color-neutral-400)' }}>
          {cards.length} tarefas: escolha uma para começar
        </span>
        <span className="flex-1" />
        <label className="flex items-center gap-1.5" style={{ color: 'var(--color-neutral-400)' }}>
          <ArrowsDownUpIcon size={14} aria-hidden="true" />
          <select
            className="n-input text-xs"
            aria-label="Ordenar tarefas"
            style={{ minHeight: 30, height: 30, paddingTop: 0, paddingBottom: 0, width: 'auto' }}
            value={mode}
            onChange={(event) => changeMode(event.target.value)}
          >
            {HUNT_SORT_MODES.map((m) => (
              <option key={m.id} value={m.id}>
                {m.label}
              </option>
            ))}
          </select>
        </label>
        <button type="button" className="n-btn text-xs" style={{ minHeight: 30 }} onClick={() => void load()}>
          <ArrowsClockwiseIcon size={14} aria-hidden="true" />
          Atualizar
        </button>
      </div>
      {error !== null ? (
        <p
          role="alert"
          className="rounded-md px-3 py-2 text-xs break-words"
          style={{ background: 'color-mix(in srgb, var(--bad) 12%, transparent)', color: 'var(--bad-text)' }}
        >
          {error}
        </p>
      ) : null}
      {cards.length === 0 ? (
        <EmptyState icon="⚔️" title="Nenhuma tarefa disponível." hint="Adicione uma tarefa ao quadro para iniciar uma sessão de foco." />
      ) : (
        <ul className="flex flex-col gap-2 overflow-y-auto p-px pr-1" style={{ maxHeight: '46vh' }} aria-label="Tarefas">
          {cards.map((card) => (
            <li key={`${card.listKey}:${card.id}`}>
              <PickerCard card={card} now={now} onPick={onPick} />
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function PickerCard({ card, now, onPick }: { card: HuntCard; now: number; onPick: (card: HuntCard) => void }) {
  const doing = card.listKey === 'doing';
  const points = cardDifficulty(card.name);
  const minutes = typeof card.minutes_logged === 'number' && Number.isFinite(card.minutes_logged) ? card.minutes_logged : 0;
  const due = dueInfo(card.due, now);
  const overdue = due?.urgency === 'overdue';
  const labels = Array.isArray(card.labels) ? card.labels.slice(0, 3) : [];

  return (
    <button
      type="button"
      className="relative w-full cursor-pointer overflow-hidden rounded-md px-3 py-2.5 text-left"
      style={{
        background: doing ? 'color-mix(in srgb, var(--color-accent) 6%, var(--color-surface))' : 'var(--color-surface)',
        boxShadow: '0 0 0 1px var(--color-divider)',
      }}
      onClick={() => onPick(card)}
    >
      {overdue ? (
        <span aria-hidden="true" className="absolute inset-y-0 left-0" style={{ width: 2, background: 'var(--bad)' }} />
      ) : null}
      <span className="flex flex-wrap items-center gap-1.5">
        {card.list_name ? (
          <span className={doing ? 'n-chip n-chip-accent' : 'n-chip'} style={doing ? { background: 'var(--color-accent-800)', color: 'var(--color-accent-100)' } : undefined}>
            {card.list_name}
          </span>
        ) : null}
        {points !== null ? <span className="n-chip n-chip-gold">{points} pts</span> : null}
        {minutes > 0 ? (
          <span className="n-chip n-chip-ok">
            <ClockIcon size={11} aria-hidden="true" />
            {minutes}min
          </span>
        ) : null}
        {due ? (
          <span className="n-chip" title={`Prazo: ${due.dateStr}`} style={{ background: urgencyColours[due.urgency].bg, color: urgencyColours[due.urgency].fg }}>
            {overdue ? <WarningIcon size={11} aria-hidden="true" /> : <CalendarBlankIcon size={11} aria-hidden="true" />}
            {`${overdue ? 'Venceu ' : 'Prazo '}${due.relative} · ${due.dateStr}`}
          </span>
        ) : null}
        {labels.map((label, index) => (
          <span key={`${index}:${label}`} className="n-chip">
            {label}
          </span>
        ))}
      </span>
      <span className="mt-1.5 block text-sm break-words" style={{ color: 'var(--color-text)' }}>
        {cleanCardTitle(card.name)}
      </span>
    </button>
  );
}
