// The selected track's answered lessons, newest first; each reopens its result.
import { Scales } from '@phosphor-icons/react';
import { ShownTitle } from '../core/ShownText';
import { outcomeStyle, formatStudyTime } from './lessonResult';
import { lessonOutcome, type StudyLesson } from './studyRecords';
import { monthDay } from './trackRules';
import { WindowedList } from '../core/useListWindow';

export interface LessonHistoryProps {
  history: StudyLesson[];
  onReabrir: (lesson: StudyLesson) => void;
}

const lessonKey = (lesson: StudyLesson) => String(lesson.id);

export function LessonHistory({ history, onReabrir }: LessonHistoryProps) {
  const answered = history.filter((lesson) => lesson.answered_at !== null && lesson.answered_at !== undefined);
  if (answered.length === 0) return null;
  return (
    <section aria-label="Histórico" className="flex flex-col gap-1">
      <p className="n-kicker n-kicker-muted m-0 mb-1">Histórico</p>
      <WindowedList items={answered} keyOf={lessonKey} className="flex flex-col gap-1">
        {(lesson) => {
          const style = outcomeStyle(lesson.outcome);
          const time = formatStudyTime(lesson.study_seconds);
          const disputed = (lesson.questions ?? []).some((q) => q.disputed === true);
          return (
            <button
              data-row-key={lessonKey(lesson)}
              type="button"
              title="Reabrir: dá para contestar um gabarito errado"
              className="n-btn n-btn-ghost w-full justify-start text-left text-xs"
              style={{ minHeight: 34, padding: '0 8px', color: 'var(--color-text)' }}
              onClick={() => onReabrir(lesson)}
            >
              <span className="shrink-0 font-mono text-[var(--color-neutral-400)]">{monthDay(lesson.lesson_date)}</span>
              <span className="min-w-0 flex-1 truncate"><ShownTitle text={lesson.title} /></span>
              <span className="shrink-0 font-mono">
                {lesson.score_correct ?? 0}/{lesson.score_total ?? 0}
              </span>
              {time ? <span className="hidden shrink-0 text-[var(--color-neutral-400)] sm:inline">{time}</span> : null}
              <span className="flex shrink-0" style={{ color: `var(--${style.colour})` }} title={String(lesson.outcome ?? 'HOLD')} data-outcome={lessonOutcome(lesson.outcome)}>
                <style.Icon size={13} weight="bold" aria-hidden="true" />
              </span>
              {disputed ? (
                <span className="shrink-0" style={{ color: 'var(--warn)' }} title="questão anulada">
                  <Scales size={13} aria-label="questão anulada" />
                </span>
              ) : null}
              <span className="shrink-0 text-[var(--color-neutral-400)]">nv{lesson.level ?? '?'}</span>
            </button>
          );
        }}
      </WindowedList>
    </section>
  );
}
