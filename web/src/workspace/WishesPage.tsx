import { useCallback, useEffect, useState } from 'react';
import { cachedRead } from '../core/cachedRead';
import { ConfirmDialog } from '../core/ConfirmDialog';
import { EmptyState } from '../core/EmptyState';
import { failureText } from '../core/failureText';
import { ErrorState } from '../core/ErrorState';
import { LoadingState } from '../core/LoadingState';
import { StaleBanner } from '../core/StaleBanner';
import { useAutoRefresh } from '../core/useAutoRefresh';
import { useDialog } from '../core/useDialog';
import { WishCard } from './WishCard';
import { WishForm } from './WishForm';
import { orderWishes, type Wish } from './wishRecords';
import { workspaceApi } from './workspaceApi';
import { WindowedList } from '../core/useListWindow';


const wishKey = (wish: { id: unknown }) => String(wish.id);
const REFRESH_EVENTS = ['WISH', 'QUEST'];

export default function WishesPage() {
  const [wishes, setWishes] = useState<Wish[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [staleAt, setStaleAt] = useState<number | null>(null);
  const dialog = useDialog();

  const load = useCallback(async () => {
    try {
      const result = await cachedRead('wishes', () => workspaceApi.listWishes());
      setWishes(Array.isArray(result.data) ? result.data : []);
      setStaleAt(result.stale ? result.at : null);
      setError(null);
    } catch (failure) {
      setError(failureText(failure, 'Falha ao carregar desejos'));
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
        await workspaceApi.updateWish(id, { status });
        await load();
      } catch (failure) {
        void dialog.showAlert(`Falha: ${failureText(failure, '')}`);
      }
    },
    [dialog, load],
  );

  const remove = useCallback(
    async (id: string) => {
      const confirmed = await dialog.showConfirm('Apagar este desejo? Metas vinculadas serão canceladas.', { destructive: true, confirmLabel: 'Apagar' });
      if (!confirmed) return;
      try {
        await workspaceApi.deleteWish(id);
        await load();
      } catch (failure) {
        void dialog.showAlert(`Falha: ${failureText(failure, '')}`);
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
        <WindowedList items={orderWishes(wishes)} keyOf={wishKey} className="grid gap-4" style={{ gridTemplateColumns: 'repeat(auto-fill, minmax(min(100%, 320px), 1fr))' }}>
          {(wish) => (
            <div data-row-key={wishKey(wish)} className="min-w-0">
              <WishCard wish={wish} onDelete={remove} onUpdateStatus={updateStatus} />
            </div>
          )}
        </WindowedList>
      )}
      <ConfirmDialog dialog={dialog.dialog} onConfirm={dialog.handleConfirm} onCancel={dialog.handleCancel} />
    </section>
  );
}
