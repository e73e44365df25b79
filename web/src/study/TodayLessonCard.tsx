// The selected track's pending lesson: whether it is the day's or a late one, what it asks and
// what it gives, and the way into it.
import { Graph, Play } from '@phosphor-icons/react';
import { ShownTitle } from '../core/ShownText';
import type { LevelLabelFn, SourcesState } from './studyPageState';
import type { StudyLesson } from './studyRecords';
import { isLateLesson, lessonKicker, lessonSentence, questionCount, rewardText, studyToday } from './trackRules';

export interface TodayLessonCardProps {
  lesson: StudyLesson;
  lessonNum: number | null | undefined;
  levelLabel: LevelLabelFn;
  fontes: SourcesState;
  onComecar: () => void;
  onArvore: () => void;
  /** The day the lesson is compared with; today in São Paulo unless given. */
  today?: string;
}

export function TodayLessonCard({ lesson, lessonNum, levelLabel, fontes, onComecar, onArvore, today = studyToday() }: TodayLessonCardProps) {
  const late = isLateLesson(lesson, today);
  const questions = questionCount(lesson);
  const sources = fontes.sources.length;
  return (
    <section aria-label="Lição pendente" className="n-card n-corners flex flex-col gap-3" style={{ padding: 20 }}>
      <p className="n-kicker m-0" style={late ? { color: 'var(--warn-text)' } : undefined}>
        {lessonKicker(lesson, late, levelLabel)}
      </p>
      {late ? (
        <p className="m-0 text-sm" style={{ color: 'var(--warn-text)' }}>
          Pendente desde {lesson.lesson_date}. A próxima será criada após você concluir esta.
        </p>
      ) : null}
      <h2 className="m-0" style={{ fontSize: 22, lineHeight: 1.25 }}>
        <ShownTitle text={lesson.title} />
      </h2>
      <p className="m-0 text-sm text-[var(--color-neutral-300)]">{lessonSentence(questions, sources)}</p>
      <div className="flex flex-wrap gap-2 text-xs">
        <span className="n-chip">{questions} questões</span>
        <span className="n-chip n-chip-gold">{rewardText(lesson.level)}</span>
        {sources > 0 ? <span className="n-chip">{sources} fontes</span> : null}
      </div>
      <div className="flex flex-wrap gap-2">
        <button type="button" className="n-btn n-btn-primary" onClick={onComecar}>
          <Play size={14} weight="fill" aria-hidden="true" /> Começar lição{lessonNum ? ` · ${lessonNum}ª` : ''}
        </button>
        <button type="button" className="n-btn n-btn-outline" onClick={onArvore}>
          <Graph size={14} aria-hidden="true" /> Árvore de conhecimento
        </button>
      </div>
    </section>
  );
}
