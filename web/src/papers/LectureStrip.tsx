// The lecture above the stage's toolbar: who speaks on which page, play/pause, the steps and the
// narration of the current one.
import { PauseIcon, PlayIcon, SpeakerHighIcon, WaveformIcon } from '@phosphor-icons/react';
import type { PresentationStep } from './paperRecords';
import { PaperText } from './PaperText';
import { stripProgress } from './stageGeometry';

export interface LectureStripProps {
  steps: readonly PresentationStep[];
  stepIndex: number;
  step: PresentationStep | null;
  sectionTitle: string;
  currentPage: number;
  playing: boolean;
  audioProgress: number;
  onTogglePlay: () => void;
  onSelectStep: (index: number) => void;
}

export function LectureStrip({
  steps,
  stepIndex,
  step,
  sectionTitle,
  currentPage,
  playing,
  audioProgress,
  onTogglePlay,
  onSelectStep,
}: LectureStripProps) {
  const chipPage = typeof step?.page === 'number' && Number.isFinite(step.page) ? step.page : currentPage;
  return (
    <div
      className="flex flex-col gap-2 rounded-[var(--radius-md)] px-3 py-2"
      style={{ background: 'color-mix(in srgb, var(--color-accent) 12%, transparent)' }}
    >
      <div className="flex flex-wrap items-center gap-2">
        <span className={`n-chip ${playing ? 'n-chip-ok' : 'n-chip-accent'} inline-flex items-center gap-1`}>
          {playing ? <WaveformIcon size={14} aria-hidden /> : <SpeakerHighIcon size={14} aria-hidden />}
          Professor · Pág. {chipPage}
        </span>
        <span className="min-w-0 flex-1 truncate text-sm font-semibold">
          <PaperText>{step?.title || sectionTitle}</PaperText>
        </span>
        <button
          type="button"
          className="n-btn n-btn-primary inline-flex items-center gap-1"
          title="Ouvir e assistir o Professor apresentando no PDF"
          onClick={onTogglePlay}
        >
          {playing ? <PauseIcon size={16} aria-hidden /> : <PlayIcon size={16} aria-hidden />}
          {playing ? 'Pausar aula' : 'Apresentar'}
        </button>
      </div>
      <div className="paper-toolbar-group flex gap-1" role="group" aria-label="Passos da aula">
        {steps.map((each, i) => (
          <button
            key={each.id ?? i}
            type="button"
            className={`n-btn ${i === stepIndex ? 'n-btn-primary' : 'n-btn-ghost'} shrink-0 px-2 py-1 text-xs`}
            aria-current={i === stepIndex ? 'step' : undefined}
            onClick={() => onSelectStep(i)}
          >
            Passo {i + 1}
          </button>
        ))}
      </div>
      {step?.speech_md ? (
        <p className="line-clamp-2 text-sm text-[var(--color-neutral-300)]">
          <PaperText>{step.speech_md}</PaperText>
        </p>
      ) : null}
      {playing ? (
        <div className="h-1 overflow-hidden rounded-full bg-[var(--color-neutral-800)]" aria-hidden>
          <div
            data-testid="lecture-progress"
            className="h-full bg-[var(--ok)] transition-[width]"
            style={{ width: `${stripProgress(audioProgress)}%` }}
          />
        </div>
      ) : null}
    </div>
  );
}
