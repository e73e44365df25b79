// Every explanation the user asked the tutor on a track, newest first, a page at a time.
import { useEffect, useState } from 'react';
import { failureText } from '../../core/failureText';
import { ShownTitle } from '../../core/ShownText';
import type { RecordId } from './kitRecords';
import { useTrackScope } from './useTrackScope';
import { LessonMarkdown } from './LessonMarkdown';
import { TeachingFeedback } from './TeachingFeedback';
import { TeachingResult } from './TeachingResult';
import { appendMaterials, materialTitle, teachingFormatLabel, type TeachingJob } from './teaching';
import { teachingApi } from './teachingApi';

function createdText(value: string | null | undefined): string {
  const date = value ? new Date(value) : null;
  return date && !Number.isNaN(date.getTime()) ? date.toLocaleDateString('pt-BR') : '';
}

export function TeachingMaterials({ trackId }: { trackId: RecordId }) {
  const [list, setList] = useState<TeachingJob[]>([]);
  const [page, setPage] = useState(1);
  const [hasMore, setHasMore] = useState(false);
  const [error, setError] = useState('');
  const [reload, setReload] = useState(0);
  const [open, setOpen] = useState<string | null>(null);
  // The page asked for and not answered yet; "Ver anteriores" waits for it.
  const [loading, setLoading] = useState(true);
  // The last page that arrived: the next press asks for the one after it.
  const [loaded, setLoaded] = useState(0);

  // A new track starts over: empty list, page 1, nothing open, no error of the track before.
  useTrackScope(trackId, () => {
    setList([]);
    setPage(1);
    setLoaded(0);
    setHasMore(false);
    setOpen(null);
    setError('');
  });

  useEffect(() => {
    let live = true;
    setLoading(true);
    teachingApi.getTeachingMaterials(trackId, page).then(
      (answer) => {
        if (!live) return;
        const results = answer?.results ?? [];
        setList((now) => (page === 1 ? appendMaterials([], results) : appendMaterials(now, results)));
        setHasMore(answer?.has_more === true);
        setLoaded(page);
        setError('');
        setLoading(false);
      },
      (failure: unknown) => {
        if (!live) return;
        setError(failureText(failure, 'Não foi possível carregar os materiais.'));
        setLoading(false);
      },
    );
    return () => {
      live = false;
    };
  }, [trackId, page, reload]);

  const refresh = () => {
    setPage(1);
    setReload((count) => count + 1);
  };

  // The page after the last one that arrived; a failed one is asked for again.
  const more = () => {
    if (loading) return;
    setPage(loaded + 1);
    setReload((count) => count + 1);
  };

  return (
    <section className="n-card flex flex-col gap-3 p-4">
      <header className="flex items-center gap-2">
        <span aria-hidden="true">📚</span>
        <h2 className="m-0 flex-1 text-sm font-semibold">Suas explicações e materiais</h2>
        <button type="button" className="n-btn n-btn-ghost" aria-label="Atualizar materiais" title="Atualizar materiais" onClick={refresh}>
          ↻
        </button>
      </header>
      {error ? (
        <p role="alert" className="m-0 text-sm text-[var(--bad-text)]">
          {error}
        </p>
      ) : null}
      {list.length === 0 && !error ? (
        <p className="m-0 text-sm text-[var(--color-neutral-400)]">As explicações pedidas ao professor ficam disponíveis aqui.</p>
      ) : null}
      <ul className="m-0 flex list-none flex-col gap-2 p-0">
        {list.map((job) => {
          const id = String(job.id);
          const expanded = open === id;
          const date = createdText(job.created_at);
          return (
            <li key={id} className="n-card-flat rounded-[var(--radius-md)]">
              <button
                type="button"
                className="flex w-full flex-col items-start gap-1 p-3 text-left"
                aria-expanded={expanded}
                onClick={() => setOpen(expanded ? null : id)}
              >
                <span className="text-sm font-medium"><ShownTitle text={materialTitle(job)} /></span>
                <span className="text-xs text-[var(--color-neutral-400)]">
                  {date}
                  {' · '}
                  {job.result ? teachingFormatLabel(job.result.format) : 'Explicação'}
                </span>
              </button>
              {expanded && job.result ? (
                <div className="flex flex-col gap-3 px-3 pb-3">
                  <LessonMarkdown text={job.result.answer} />
                  <TeachingResult result={job.result} jobId={job.id} />
                  <TeachingFeedback jobId={job.id} />
                </div>
              ) : null}
            </li>
          );
        })}
      </ul>
      {hasMore ? (
        <button type="button" className="n-btn n-btn-outline self-start" disabled={loading} onClick={more}>
          Ver anteriores
        </button>
      ) : null}
    </section>
  );
}
