// "Aula com professor": the lesson as a narrated class, at the top of the reading stage.
import { Headphones } from '@phosphor-icons/react';
import { useEffect } from 'react';
import { ShownText, ShownTitle } from '../core/ShownText';
import { useStore } from '../core/useStore';
import { useOwnedStore } from '../core/useOwnedStore';
import { Spinner } from '../core/Spinner';
import { currentUserId } from '../core/apiClient';
import { readAudioResume, writeAudioResume } from './studyStorage';
import {
  AUDIO_SPEEDS,
  isNarrationPreparing,
  isNarrationReady,
  LessonAudioController,
  type LessonAudioDeps,
} from './lessonAudioController';
import type { LessonNarration, StudyLesson } from './studyRecords';
import { studyApi } from './studyApi';

const serviceDeps: LessonAudioDeps = {
  api: {
    getNarration: (lessonId, signal) => studyApi.getStudyNarration(lessonId, signal),
    prepareNarration: (lessonId, signal) => studyApi.prepareStudyNarration(lessonId, signal),
    getAudio: (lessonId, operationId, part, signal) => studyApi.getStudyNarrationAudio(lessonId, operationId, part, signal),
  },
  resume: {
    read: (lessonId, operationId) => readAudioResume(currentUserId(), lessonId, operationId),
    write: (lessonId, operationId, point) => writeAudioResume(currentUserId(), lessonId, operationId, point),
  },
  urls: {
    create: (blob) => URL.createObjectURL(blob),
    revoke: (url) => URL.revokeObjectURL(url),
  },
};

export interface LessonAudioPlayerProps {
  lesson: StudyLesson;
}

function preparingLine(narration: LessonNarration): string {
  const tail = ' Você pode sair desta tela e voltar depois.';
  if (narration.status === 'SCRIPTING') return `O professor está preparando a explicação.${tail}`;
  if (narration.status === 'SYNTHESIZING') {
    return `Preparando áudio: ${narration.completed_parts ?? 0} de ${narration.total_parts ?? 0} partes.${tail}`;
  }
  return `A preparação vai começar em instantes.${tail}`;
}

export function LessonAudioPlayer({ lesson }: LessonAudioPlayerProps) {
  const controller = useOwnedStore(() => new LessonAudioController(serviceDeps));
  const state = useStore(controller);
  const figures = JSON.stringify(lesson.figuras ?? null);

  useEffect(() => {
    return controller.start(lesson);
    // The narration is of this text: a change of any of these starts the player from scratch.
    // eslint-disable-next-line react-hooks/exhaustive-deps -- a new copy of the same lesson keeps the player going
  }, [controller, lesson.id, lesson.title, lesson.level, lesson.content_md, figures]);

  const { narration, checking, preparing, error, part, speed, source, partLoading, notice } = state;
  const ready = isNarrationReady(narration);
  const inPreparation = isNarrationPreparing(narration);
  const chapters = narration?.chapters ?? [];
  const disabled = checking || preparing || inPreparation || narration?.enabled === false;
  const buttonText = checking
    ? 'Verificando áudio…'
    : preparing || inPreparation
      ? 'Preparando aula…'
      : narration?.status === 'ERROR'
        ? 'Tentar novamente'
        : 'Preparar áudio';
  const chapterTitle = chapters[part]?.title || 'Aula';

  return (
    <section aria-label="Aula em áudio" className="n-card flex flex-col gap-3 p-4">
      <div className="flex items-start gap-3">
        <Headphones size={26} aria-hidden="true" className="shrink-0 text-[var(--color-accent-300)]" />
        <div className="flex min-w-0 flex-col gap-0.5">
          <h3 className="m-0 text-base font-semibold">Aula com professor</h3>
          <p className="m-0 text-sm text-[var(--color-neutral-300)]">Uma explicação para ouvir, com exemplos e recapitulação.</p>
        </div>
      </div>

      {!ready ? (
        <div>
          <button type="button" className="n-btn n-btn-outline inline-flex items-center gap-2" disabled={disabled} onClick={controller.prepare}>
            {preparing || inPreparation ? <Spinner tone="page" block /> : null}
            {buttonText}
          </button>
        </div>
      ) : null}
      {inPreparation && narration ? (
        <p role="status" className="m-0 text-sm">
          {preparingLine(narration)}
        </p>
      ) : null}
      {!ready && narration?.enabled === false ? (
        <p className="m-0 text-sm text-[var(--color-neutral-400)]">A voz das aulas ainda não está disponível.</p>
      ) : null}
      {error === null && narration?.error?.message ? (
        <p role="alert" className="m-0 text-sm" style={{ color: 'var(--bad-text)' }}>
          {narration.error.message}
        </p>
      ) : null}
      {error !== null ? (
        <div role="alert" className="flex flex-wrap items-center gap-2 text-sm" style={{ color: 'var(--bad-text)' }}>
          <span>{error}</span>
          {ready ? (
            <button type="button" className="n-btn n-btn-outline" onClick={controller.reload}>
              Carregar novamente
            </button>
          ) : null}
        </div>
      ) : null}

      {ready ? (
        <div className="flex flex-col gap-3">
          <p className="m-0 text-sm">
            Parte {part + 1} de {chapters.length}
          </p>
          <div className="flex flex-wrap gap-2">
            <label className="flex min-w-0 flex-1 flex-col">
              <span className="sr-only">Parte da aula</span>
              <select className="n-input w-full" value={part} onChange={(e) => controller.selectPart(Number(e.target.value))}>
                {chapters.map((chapter, i) => (
                  <option key={i} value={i}>
                    {chapter.title || `Parte ${i + 1}`}
                  </option>
                ))}
              </select>
            </label>
            <label className="flex flex-col">
              <span className="sr-only">Velocidade da aula</span>
              <select className="n-input" value={speed} onChange={(e) => controller.setSpeed(Number(e.target.value))}>
                {AUDIO_SPEEDS.map((s) => (
                  <option key={s} value={s}>
                    {`${s}×`}
                  </option>
                ))}
              </select>
            </label>
          </div>
          {partLoading ? <p className="m-0 text-sm text-[var(--color-neutral-400)]">Carregando a parte {part + 1}…</p> : null}
          <audio
            ref={controller.setElement}
            src={source ?? undefined}
            controls
            preload="metadata"
            aria-label={`Reprodutor: ${chapterTitle}`}
            className="w-full"
            style={{ height: 44 }}
            onLoadedMetadata={controller.onLoadedMetadata}
            onTimeUpdate={controller.onTimeUpdate}
            onPause={controller.onPause}
            onEnded={controller.onEnded}
            onError={controller.onError}
          />
          <div className="flex flex-wrap gap-2">
            <button type="button" className="n-btn n-btn-outline" disabled={part === 0} onClick={() => controller.selectPart(part - 1)}>
              Parte anterior
            </button>
            <button type="button" className="n-btn n-btn-outline" disabled={part >= chapters.length - 1} onClick={() => controller.selectPart(part + 1)}>
              Próxima parte
            </button>
          </div>
          {notice ? (
            <p role="status" className="m-0 text-sm" style={{ color: 'var(--warn-text)' }}>
              {notice}
            </p>
          ) : null}
          <details className="text-sm">
            <summary className="cursor-pointer">Ver roteiro falado</summary>
            <ol className="mt-2 flex list-none flex-col gap-3 p-0">
              {chapters.map((chapter, i) => (
                <li key={i}>
                  <strong><ShownTitle text={chapter.title} /></strong>
                  <p className="m-0 whitespace-pre-line text-[var(--color-neutral-300)]"><ShownText text={chapter.text} /></p>
                </li>
              ))}
            </ol>
          </details>
        </div>
      ) : null}
    </section>
  );
}
