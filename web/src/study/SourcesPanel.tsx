// The selected track's sources: what is indexed, indexing or broken, and adding, retrying and
// removing them. While any indexes the list reloads itself quietly.
import { PenNib } from '@phosphor-icons/react';
import { memo, useCallback, useEffect, useRef, useState } from 'react';
import { failureText } from '../core/failureText';
import { ShownTitle } from '../core/ShownText';
import { SourceIcon } from './SourceIcon';
import type { SourcesState } from './studyPageState';
import { sourceStatus, type StudyTrack, type TrackSource } from './studyRecords';
import type { RecordId } from './kit/kitRecords';
import { sourceAddedMessage, sourceRemovedMessage, sourceRetriedMessage } from './trackRules';
import { useTrackScope } from './kit/useTrackScope';
import { useLatest } from '../core/useLatest';
import { studyApi } from './studyApi';
import { WindowedList } from '../core/useListWindow';

export const SOURCES_POLL_MS = 5000;

export interface SourceRowProps {
  source: TrackSource;
  busy: boolean;
  onRetry: (source: TrackSource) => void;
  onRemove: (source: TrackSource) => void;
}

// Memoised: a page render with the same source, flag and actions leaves the row alone.
export const SourceRow = memo(function SourceRow({ source, busy, onRetry, onRemove }: SourceRowProps) {
  const status = sourceStatus(source);
  const pages = source.meta?.indexed_pages;
  const detail = status === 'ERROR' ? [source.error?.message, source.error?.action].filter(Boolean).join(' ') : '';
  return (
    <li data-row-key={String(source.id)} className="flex flex-col gap-0.5">
      <div className="flex min-w-0 items-center gap-2 text-sm">
        <SourceIcon titulo={source.title} size={13} />
        <span className="min-w-0 flex-1 truncate"><ShownTitle text={source.title} /></span>
        {status === 'PROCESSING' ? (
          <span className="shrink-0 text-xs" style={{ color: 'var(--warn-text)' }}>
            ⏳ indexando
          </span>
        ) : status === 'ERROR' ? (
          <span className="shrink-0 text-xs" style={{ color: 'var(--bad-text)' }}>
            ✗ erro
          </span>
        ) : status === 'READY' ? (
          <span className="shrink-0 text-xs" style={{ color: 'var(--ok-text)' }} title="indexada">
            ✓{pages !== undefined && pages !== null ? ` ${pages} pág.` : ''}
          </span>
        ) : null}
        {status === 'ERROR' && source.kind !== 'imported' ? (
          <button type="button" className="n-btn n-btn-ghost shrink-0 text-xs" style={{ minHeight: 28, padding: '0 6px' }} disabled={busy} onClick={() => onRetry(source)}>
            tentar de novo
          </button>
        ) : null}
        <button
          type="button"
          className="n-btn n-btn-ghost shrink-0 text-xs"
          style={{ minHeight: 28, padding: '0 6px' }}
          title="Remover da trilha"
          disabled={busy}
          onClick={() => onRemove(source)}
        >
          remover
        </button>
      </div>
      {detail ? (
        <p className="m-0 pl-5 text-xs" style={{ color: 'var(--bad-text)' }}>
          {detail}
        </p>
      ) : null}
    </li>
  );
});

export interface SourcesPanelProps {
  track: StudyTrack;
  fontes: SourcesState;
  /** Reloads the sources; `true` keeps what is shown until the answer arrives. */
  onRefresh: (silent?: boolean) => unknown;
  onAnotar: () => void;
}

const sourceKey = (source: { id: unknown }) => String(source.id);

export function SourcesPanel({ track, fontes, onRefresh, onAnotar }: SourcesPanelProps) {
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState('');
  const [url, setUrl] = useState('');
  const chooser = useRef<HTMLInputElement>(null);
  const refresh = useLatest(onRefresh);

  // The typed address, the message and a running action belong to one track: another track starts
  // clean, and an action of the track before ends without a word here.
  const isShown = useTrackScope(track.id, () => {
    setBusy(false);
    setMessage('');
    setUrl('');
  });

  const indexing = fontes.indexing > 0;
  useEffect(() => {
    if (!indexing) return;
    const timer = window.setInterval(() => void refresh()(true), SOURCES_POLL_MS);
    return () => window.clearInterval(timer);
  }, [indexing, track.id, refresh]);

  const act = useCallback(async (trackId: RecordId, work: () => Promise<string>) => {
    const stillShown = () => isShown(trackId);
    setBusy(true);
    setMessage('');
    try {
      const done = await work();
      if (!stillShown()) return;
      setMessage(done);
      await refresh()(false);
    } catch (failure) {
      if (stillShown()) setMessage(`❌ ${failureText(failure, '')}`);
    } finally {
      if (stillShown()) setBusy(false);
    }
  }, [isShown, refresh]);

  const trackId = track.id;
  const addFile = (file: File) => act(trackId, async () => sourceAddedMessage(await studyApi.addTrackSourceFile(trackId, file)));

  const addUrl = () => {
    const typed = url.trim();
    if (!typed || busy) return;
    void act(trackId, async () => {
      const added = await studyApi.addTrackSourceUrl(trackId, typed);
      if (isShown(trackId)) setUrl('');
      return sourceAddedMessage(added);
    });
  };

  const retry = useCallback(
    (source: TrackSource) =>
      void act(trackId, async () => {
        await studyApi.retryTrackSource(trackId, source.id);
        return sourceRetriedMessage(source.title);
      }),
    [act, trackId],
  );

  const remove = useCallback(
    (source: TrackSource) =>
      void act(trackId, async () => {
        await studyApi.removeTrackSource(trackId, source.id);
        return sourceRemovedMessage(source.title);
      }),
    [act, trackId],
  );

  const count = fontes.sources.length;
  return (
    <section aria-label="Fontes" className="n-card-flat flex flex-col gap-3" style={{ padding: 16 }}>
      <p className="n-kicker n-kicker-muted m-0">
        Fontes
        {count > 0 ? (
          <span className="ml-2 normal-case tracking-normal">
            {count} fonte(s){fontes.indexing > 0 ? ` · ${fontes.indexing} indexando` : ''}
          </span>
        ) : null}
      </p>
      {!fontes.configured ? (
        <p className="m-0 text-xs" style={{ color: 'var(--warn-text)' }}>
          Motor de estudo não configurado neste servidor: as fontes não serão indexadas.
        </p>
      ) : null}
      {fontes.loading ? (
        <p className="m-0 text-sm text-[var(--color-neutral-400)]">carregando…</p>
      ) : fontes.error ? (
        <p className="m-0 flex flex-wrap items-center gap-2 text-sm" style={{ color: 'var(--bad-text)' }}>
          Não foi possível carregar as fontes.{' '}
          <button type="button" className="n-btn n-btn-ghost text-xs" onClick={() => void onRefresh(false)}>
            Tentar novamente
          </button>
        </p>
      ) : count === 0 ? (
        <p className="m-0 text-sm text-[var(--color-neutral-400)]">
          Nenhuma fonte ainda. Suba um PDF, texto ou link e a lição de amanhã nasce do SEU material.
        </p>
      ) : (
        <WindowedList as="ul" items={fontes.sources} keyOf={sourceKey} className="m-0 flex list-none flex-col gap-2 p-0">
          {(source) => <SourceRow source={source} busy={busy} onRetry={retry} onRemove={remove} />}
        </WindowedList>
      )}
      <div className="flex flex-wrap items-center gap-2">
        <button type="button" className="n-btn n-btn-outline text-xs" disabled={busy} onClick={() => chooser.current?.click()}>
          {busy ? 'enviando…' : '+ Arquivo'}
        </button>
        <input
          ref={chooser}
          type="file"
          hidden
          aria-label="Arquivo da fonte"
          onChange={(event) => {
            const file = event.target.files?.[0];
            event.target.value = '';
            if (file) void addFile(file);
          }}
        />
        <button type="button" className="n-btn n-btn-outline text-xs" title="Escrever à mão (Apple Pencil, dedo ou mouse)" disabled={busy} onClick={onAnotar}>
          <PenNib size={13} aria-hidden="true" /> Anotar
        </button>
        <div className="flex min-w-0 items-center gap-2" style={{ flex: '1 1 280px' }}>
          <input
            className="n-input min-w-0 flex-1"
            style={{ minHeight: 36 }}
            aria-label="URL da fonte"
            placeholder="ou cole uma URL (página, PDF, arXiv)"
            value={url}
            disabled={busy}
            onChange={(event) => setUrl(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === 'Enter') {
                event.preventDefault();
                addUrl();
              }
            }}
          />
          <button type="button" className="n-btn n-btn-outline text-xs" disabled={busy || !url.trim()} onClick={addUrl}>
            Adicionar
          </button>
        </div>
      </div>
      {message ? (
        <p className="m-0 text-xs text-[var(--color-neutral-300)]" role="status">
          {message}
        </p>
      ) : null}
    </section>
  );
}
