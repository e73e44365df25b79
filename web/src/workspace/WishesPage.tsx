import { CheckIcon, PauseIcon, PlayIcon, RepeatIcon, SparkleIcon, TrashIcon } from '@phosphor-icons/react';
import { useCallback, useEffect, useRef, useState, type FormEvent } from 'react';
import { api } from '../core/api';
import { cachedRead } from '../core/cachedRead';
import { ConfirmDialog } from '../core/ConfirmDialog';
import { EmptyState } from '../core/EmptyState';
import { failureText } from '../core/failureText';
import { ErrorState } from '../core/ErrorState';
import { LoadingState } from '../core/LoadingState';
import { Spinner } from '../core/Spinner';
import { StaleBanner } from '../core/StaleBanner';
import { useAutoRefresh } from '../core/useAutoRefresh';
import { useDialog } from '../core/useDialog';
import { VoiceInput } from '../core/VoiceInput';
import {
  goalLabel,
  goalPercent,
  orderWishes,
  overallPercent,
  shortDate,
  statusActions,
  statusChip,
  windowDays,
  type Wish,
  type WishQuest,
} from './wishRecords';

export { RECURRENCE_LABELS, WISH_STATUS_CHIPS, shortDate, type Wish, type WishQuest } from './wishRecords';

const REFRESH_EVENTS = ['WISH', 'QUEST'];
const CHIP_STYLE = { fontSize: 9.5, letterSpacing: '0.14em', padding: '2px 7px', borderRadius: 5 };

const messageOf = failureText;

export function WishForm({ onCreated }: { onCreated: () => unknown }) {
  const [text, setText] = useState('');
  const [planning, setPlanning] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const busy = useRef(false);

  async function submit(event: FormEvent) {
    event.preventDefault();
    const title = text.trim();
    if (!title || busy.current) return;
    busy.current = true;
    setPlanning(true);
    setError(null);
    try {
      await api.planWish(title, '');
      setText('');
      await onCreated();
    } catch (failure) {
      setError(messageOf(failure, 'Falha ao gerar plano'));
    } finally {
      busy.current = false;
      setPlanning(false);
    }
  }

  return (
    <form onSubmit={(e) => void submit(e)} className="flex flex-col gap-2">
      <div className="flex items-center gap-2 rounded-lg border p-2" style={{ borderColor: 'var(--color-border, rgba(255,255,255,0.12))' }}>
        <div className="min-w-0 flex-1 [&_.voice-input>div]:w-full [&_input]:min-w-0 [&_input]:flex-1">
          <VoiceInput
            as="input"
            aria-label="Desejo"
            className="n-input w-full"
            placeholder="Um desejo… ex: aprender japonês"
            value={text}
            disabled={planning}
            onChange={(e) => setText(e.target.value)}
          />
        </div>
        <button type="submit" className="n-btn n-btn-primary shrink-0" disabled={planning || text.trim() === ''}>
          {planning ? <Spinner size={16} tone="current" /> : <SparkleIcon aria-hidden />}
          {planning ? 'Quillmark planeja…' : 'Criar plano'}
        </button>
      </div>
      {planning && (
        <p className="text-xs italic" style={{ color: 'var(--color-text-muted)' }}>
          Quillmark pesquisa (web, PT+EN) e transforma o desejo em metas recorrentes. Pode levar alguns segundos…
        </p>
      )}
      {error && (
        <p role="alert" className="text-sm" style={{ color: 'var(--bad-text)' }}>
          {error}
        </p>
      )}
    </form>
  );
}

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
    api.getWishQuests(wish.id).then(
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
    <article className="n-card flex flex-col gap-3 p-4" aria-label={wish.title}>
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
          {wish.title}
        </h3>
        {wish.description && (
          <p className="text-xs" style={{ color: 'var(--color-text-muted)' }}>
            {wish.description}
          </p>
        )}
        {wish.plan_summary && (
          <p className="text-xs italic" style={{ color: 'var(--color-accent)' }}>
            {wish.plan_summary}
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
          <ul className="flex flex-col gap-3">
            {quests.map((quest) => (
              <li key={quest.id} className="flex flex-col gap-1">
                <div className="flex items-center gap-2 text-sm">
                  <RepeatIcon aria-hidden className="shrink-0" />
                  <span className="min-w-0 flex-1 truncate" title={quest.title}>
                    {quest.title}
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
            ))}
          </ul>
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

export default function WishesPage() {
  const [wishes, setWishes] = useState<Wish[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [staleAt, setStaleAt] = useState<number | null>(null);
  const dialog = useDialog();

  const load = useCallback(async () => {
    try {
      const result = await cachedRead('wishes', () => api.listWishes<Wish[]>());
      setWishes(Array.isArray(result.data) ? result.data : []);
      setStaleAt(result.stale ? result.at : null);
      setError(null);
    } catch (failure) {
      setError(messageOf(failure, 'Falha ao carregar desejos'));
    } finally {
      setLoading(false);
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);
  useAutoRefresh(load, REFRESH_EVENTS);

  const updateStatus = useCallback(
    async (id: string, status: string) => {
      try {
        await api.updateWish(id, { status });
        await load();
      } catch (failure) {
        void dialog.showAlert(`Falha: ${messageOf(failure, '')}`);
      }
    },
    [dialog, load],
  );

  const remove = useCallback(
    async (id: string) => {
      const confirmed = await dialog.showConfirm('Apagar este desejo? Metas vinculadas serão canceladas.', { destructive: true, confirmLabel: 'Apagar' });
      if (!confirmed) return;
      try {
        await api.deleteWish(id);
        await load();
      } catch (failure) {
        void dialog.showAlert(`Falha: ${messageOf(failure, '')}`);
      }
    },
    [dialog, load],
  );

  const showBanner = staleAt !== null || (error !== null && wishes.length > 0);

  return (
    <section aria-label="Objetivos" className="flex flex-col gap-4">
      <WishForm onCreated={load} />
      {showBanner && <StaleBanner since={staleAt ?? undefined} onRetry={() => void load()} />}
      {loading ? (
        <LoadingState message="Quillmark consulta os desejos da sua conta…" />
      ) : error !== null && wishes.length === 0 ? (
        <ErrorState detail={error} onRetry={() => void load()} />
      ) : wishes.length === 0 ? (
        <EmptyState icon="✨" title="Nenhum desejo registrado." hint="Descreva seu objetivo para criar um plano com pequenos passos." />
      ) : (
        <div className="grid gap-4" style={{ gridTemplateColumns: 'repeat(auto-fill, minmax(min(100%, 320px), 1fr))' }}>
          {orderWishes(wishes).map((wish) => (
            <WishCard key={wish.id} wish={wish} onDelete={remove} onUpdateStatus={updateStatus} />
          ))}
        </div>
      )}
      <ConfirmDialog dialog={dialog.dialog} onConfirm={dialog.handleConfirm} onCancel={dialog.handleCancel} />
    </section>
  );
}
