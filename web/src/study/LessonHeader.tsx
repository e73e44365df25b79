// The overlay's sticky header: back to the tracks, the track and level line, the stage navigation.
import { ArrowLeft } from '@phosphor-icons/react';
import { ShownTitle } from '../core/ShownText';
import { headerLevelLine, LESSON_STAGES, shownLevel, stageEnabled, type LessonStage } from './lessonOverlay';
import type { StudyLesson, StudyTrack } from './studyRecords';

export interface LessonHeaderProps {
  track: StudyTrack;
  lesson: StudyLesson | null;
  lessonNumber: number | null;
  stage: LessonStage;
  onStage: (stage: LessonStage) => void;
  onClose: () => void;
  canAnswer: boolean;
  hasResult: boolean;
}

export function LessonHeader({ track, lesson, lessonNumber, stage, onStage, onClose, canAnswer, hasResult }: LessonHeaderProps) {
  return (
    <header
      className="sticky top-0 z-10 flex min-h-14 flex-wrap items-center gap-x-3 gap-y-2 px-3 py-2 sm:px-5"
      style={{
        background: 'color-mix(in srgb, var(--color-bg) 82%, transparent)',
        backdropFilter: 'blur(10px)',
        borderBottom: '1px solid var(--color-divider)',
      }}
    >
      <button type="button" className="n-btn n-btn-ghost inline-flex items-center gap-1.5" onClick={onClose}>
        <ArrowLeft size={16} aria-hidden="true" />
        Trilhas
      </button>
      <span aria-hidden="true" className="text-[var(--color-neutral-600)]">
        /
      </span>
      <div className="min-w-0 flex-1">
        <div className="truncate text-sm font-semibold"><ShownTitle text={track.title} /></div>
        <div className="text-[11px] tracking-wider text-[var(--color-neutral-400)]">
          {headerLevelLine(shownLevel(lesson, track), lessonNumber)}
        </div>
      </div>
      <nav aria-label="Etapas da lição" className="lesson-stage-nav flex gap-1 rounded-lg p-1" style={{ background: 'var(--color-surface)' }}>
        {LESSON_STAGES.map((entry) => {
          const enabled = stageEnabled(entry.id, { lesson, canAnswer, hasResult });
          const current = entry.id === stage;
          return (
            <button
              key={entry.id}
              type="button"
              aria-current={current ? 'step' : undefined}
              aria-disabled={!enabled}
              disabled={!enabled}
              onClick={() => enabled && onStage(entry.id)}
              className="inline-flex items-center gap-1.5 rounded-md px-3 py-1.5 text-xs font-medium"
              style={{
                background: current ? 'var(--color-accent-800)' : 'transparent',
                color: current ? 'var(--color-accent-200)' : 'var(--color-neutral-300)',
                opacity: enabled ? 1 : 0.4,
                cursor: enabled ? 'pointer' : 'default',
              }}
            >
              {entry.number ? <span className="lesson-step-number font-mono text-[10px] opacity-70">{entry.number}</span> : null}
              {entry.label}
            </button>
          );
        })}
      </nav>
    </header>
  );
}
