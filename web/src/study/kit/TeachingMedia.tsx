// One media file of a tutor answer, fetched with the session and shown from an object address.
import { useEffect, useState } from 'react';
import type { RecordId } from './kitRecords';
import { teachingApi } from './teachingApi';
import type { TeachingFile } from './teaching';
import { failureText } from '../../core/failureText';

export interface TeachingMediaProps {
  jobId: RecordId;
  file: TeachingFile;
  captions?: TeachingFile | null;
  poster?: TeachingFile | null;
}

interface Addresses {
  main: string | null;
  captions: string | null;
  poster: string | null;
}

const NONE: Addresses = { main: null, captions: null, poster: null };

export function TeachingMedia({ jobId, file, captions = null, poster = null }: TeachingMediaProps) {
  const [urls, setUrls] = useState<Addresses>(NONE);
  const [error, setError] = useState('');
  const [playing, setPlaying] = useState(false);
  const captionsName = captions?.name ?? null;
  const posterName = poster?.name ?? null;

  useEffect(() => {
    let live = true;
    const made: string[] = [];
    setUrls(NONE);
    setError('');
    const fetchInto = (slot: keyof Addresses, name: string) =>
      teachingApi.getTeachingMedia(jobId, name).then(
        (blob) => {
          if (!live) return;
          const url = URL.createObjectURL(blob);
          made.push(url);
          setUrls((now) => ({ ...now, [slot]: url }));
        },
        (failure: unknown) => {
          if (live) setError(failureText(failure, 'Não foi possível carregar o material.'));
        },
      );
    void fetchInto('main', file.name);
    if (captionsName !== null) void fetchInto('captions', captionsName);
    if (posterName !== null) void fetchInto('poster', posterName);
    return () => {
      live = false;
      for (const url of made) URL.revokeObjectURL(url);
    };
  }, [jobId, file.name, captionsName, posterName]);

  if (error) {
    return (
      <p role="alert" className="m-0 text-sm text-[var(--bad-text)]">
        {error}
      </p>
    );
  }
  if (urls.main === null) {
    return (
      <p role="status" className="m-0 text-sm text-[var(--color-neutral-400)]">
        Carregando material…
      </p>
    );
  }
  if (file.kind === 'audio') return <audio controls src={urls.main} aria-label="Aula em áudio" className="w-full" />;
  if (file.kind === 'video') {
    return (
      <video controls playsInline src={urls.main} aria-label="Aula em vídeo" className="w-full rounded-[var(--radius-md)]">
        {urls.captions !== null ? <track default kind="captions" srcLang="pt" label="Português" src={urls.captions} /> : null}
      </video>
    );
  }
  if (file.kind === 'gif') {
    const shown = playing ? urls.main : urls.poster;
    return (
      <div className="flex flex-col items-start gap-2">
        <button type="button" className="n-btn n-btn-outline" aria-pressed={playing} onClick={() => setPlaying((on) => !on)}>
          {playing ? 'Parar animação' : 'Reproduzir animação'}
        </button>
        {shown !== null ? <img src={shown} alt="Explicação visual da aula" className="max-w-full rounded-[var(--radius-md)]" /> : null}
        <a className="n-btn n-btn-ghost" href={urls.main} download={file.name}>
          Baixar GIF
        </a>
      </div>
    );
  }
  return (
    <a className="n-btn n-btn-ghost self-start" href={urls.main} download={file.name}>
      Baixar legendas
    </a>
  );
}
