// The lesson just answered, while the page could not read what comes after it: it stays answered,
// with its correction and another try at the read, never offered to be answered again.
import { ArrowClockwise, CheckCircle } from '@phosphor-icons/react';
import type { StudyLesson } from './studyRecords';

export interface AnsweredLessonCardProps {
  lesson: StudyLesson;
  onCorrecao: () => void;
  onTentar: () => void;
}

export function AnsweredLessonCard({ lesson, onCorrecao, onTentar }: AnsweredLessonCardProps) {
  return (
    <section aria-label="Lição respondida" className="n-card n-corners flex flex-col gap-3" style={{ padding: 20 }}>
      <p className="n-kicker m-0" style={{ color: 'var(--ok-text)' }}>
        LIÇÃO RESPONDIDA
      </p>
      <h2 className="m-0" style={{ fontSize: 22, lineHeight: 1.25 }}>
        {lesson.title}
      </h2>
      <p className="m-0 text-sm text-[var(--color-neutral-300)]">Suas respostas foram enviadas. Não foi possível carregar a próxima lição agora.</p>
      <div className="flex flex-wrap gap-2">
        <button type="button" className="n-btn n-btn-primary" onClick={onTentar}>
          <ArrowClockwise size={14} aria-hidden="true" /> Tentar de novo
        </button>
        <button type="button" className="n-btn n-btn-outline" onClick={onCorrecao}>
          <CheckCircle size={14} aria-hidden="true" /> Ver a correção
        </button>
      </div>
    </section>
  );
}
