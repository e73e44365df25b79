// The selected track's column (generation banner and request button), the pending lesson's
// narrated class, and the review tab, as the study page lays them out.
import { useEffect, useState } from 'react';
import { getPendingLesson, listOr, studyApi } from '../../../study/studyApi';
import { GenerationBanner } from '../../../study/GenerationBanner';
import { LessonAudioPlayer } from '../../../study/LessonAudioPlayer';
import { useLessonGeneration } from '../../../study/useLessonGeneration';
import { ReviewSession } from '../../../study/ReviewSession';
import { isActiveTrack, type StudyLesson, type StudyTrack } from '../../../study/studyRecords';
import type { RecordId } from '../../../study/kit/kitRecords';

function TrackColumn({ track }: { track: StudyTrack }) {
  const [ready, setReady] = useState(0);
  const [failure, setFailure] = useState<string | null>(null);
  const generation = useLessonGeneration(track.id, () => setReady((n) => n + 1));
  const request = () => {
    setFailure(null);
    generation.start().catch((e: Error) => setFailure(e.message));
  };
  return (
    <section aria-label={track.title} className="flex flex-col">
      <GenerationBanner {...generation} onRetry={request} />
      <div className="n-card flex flex-col gap-2 p-4">
        <h2 className="m-0 text-base">{track.title}</h2>
        <p className="m-0 text-sm text-[var(--color-neutral-300)]">{ready > 0 ? `Lições prontas nesta visita: ${ready}` : track.topic}</p>
        {failure ? <p role="alert" className="m-0 text-sm">{failure}</p> : null}
        <div>
          <button type="button" className="n-btn n-btn-primary" disabled={generation.busy} onClick={request}>
            Gerar próxima lição agora
          </button>
        </div>
      </div>
    </section>
  );
}

export function StudyTools() {
  const [tracks, setTracks] = useState<StudyTrack[]>([]);
  const [lesson, setLesson] = useState<StudyLesson | null>(null);
  const [reviewing, setReviewing] = useState(true);
  useEffect(() => {
    void studyApi.listStudyTracks().then((answer) => setTracks(listOr<StudyTrack>(answer)));
    void getPendingLesson('trk-calculo').then(setLesson);
  }, []);
  const active = tracks.filter(isActiveTrack);
  const byId = (id: RecordId) => active.find((t) => String(t.id) === String(id));
  const selected = byId('trk-calculo');
  const failing = byId('trk-fisica');
  return (
    <main className="mx-auto flex max-w-5xl flex-col gap-5 p-4 sm:p-8">
      <h1 className="m-0 text-2xl font-semibold">Estudo</h1>
      <div className="grid gap-4 md:grid-cols-2">
        {selected ? <TrackColumn track={selected} /> : null}
        {failing ? <TrackColumn track={failing} /> : null}
      </div>
      {lesson ? (
        <article aria-label="Lição de hoje" className="flex flex-col gap-3">
          <span className="n-kicker">Lição de hoje · {lesson.title}</span>
          <LessonAudioPlayer lesson={lesson} />
        </article>
      ) : null}
      <section aria-label="Revisão" className="flex flex-col gap-3">
        <span className="n-kicker">Revisão</span>
        {reviewing ? (
          <ReviewSession tracks={tracks} onFim={() => setReviewing(false)} />
        ) : (
          <button type="button" className="n-btn n-btn-outline self-start" onClick={() => setReviewing(true)}>
            Revisão
          </button>
        )}
      </section>
    </main>
  );
}
