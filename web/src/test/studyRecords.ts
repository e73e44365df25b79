// Record builders for the study area's tests: a believable record, with `over` laid on top.
import type { FigureSpec } from '../study/kit/figureSpec';
import type { TeachingJob, TeachingNode, TeachingResultData } from '../study/kit/teaching';
import type {
  LessonNarration,
  LessonQuestion,
  ReviewItem,
  StudyLesson,
  StudyOperation,
  StudyTrack,
} from '../study/studyRecords';
import type { ConceptMastery, StudyDoubt } from '../study/kit/kitRecords';

export function makeTrack(over: Partial<StudyTrack> = {}): StudyTrack {
  return {
    id: 'trk-1',
    title: 'Cálculo I',
    topic: 'Limites, derivadas e integrais',
    guidance: 'Exemplos de física',
    status: 'ACTIVE',
    level: 4,
    level_label: 'Básico firme',
    questions_per_lesson: 4,
    lessons_generated: 12,
    lessons_answered: 11,
    total_questions: 44,
    accuracy: 0.75,
    streak_days: 3,
    max_level_reached: 5,
    extensions: [],
    ...over,
  };
}

export function makeQuestion(over: Partial<LessonQuestion> = {}): LessonQuestion {
  return {
    prompt: 'Qual é a derivada de $x^2$?',
    options: ['$x$', '$2x$', '$x^3/3$', '$2$'],
    answer_index: 1,
    explanation: 'Pela regra da potência, desce o expoente e subtrai um.',
    bloom: 'aplicar',
    disputed: false,
    concepts: ['Derivada'],
    ...over,
  };
}

export function makeLesson(over: Partial<StudyLesson> = {}): StudyLesson {
  return {
    id: 'les-1',
    track_id: 'trk-1',
    title: 'Regra da potência',
    level: 4,
    level_after: null,
    lesson_date: '2026-12-16',
    content_md: '# Regra da potência\n\nA derivada de $x^n$ é $n x^{n-1}$.',
    figuras: [],
    questions: [makeQuestion()],
    answers: [],
    answered_at: null,
    score_correct: null,
    score_total: 1,
    outcome: null,
    study_seconds: 0,
    ...over,
  };
}

export function makeOperation(over: Partial<StudyOperation> = {}): StudyOperation {
  return {
    operation_id: 'op-1',
    track_id: 'trk-1',
    kind: 'GENERATE_LESSON',
    status: 'RUNNING',
    progress: { stage: 'GENERATING' },
    poll_after_seconds: 2,
    error: null,
    ...over,
  };
}

export function makeConcept(over: Partial<ConceptMastery> = {}): ConceptMastery {
  return {
    name: 'Derivada',
    parents: [],
    p_know: 0.6,
    p_learn: 0.2,
    p_guess: 0.2,
    p_slip: 0.1,
    opportunities: 5,
    correct: 3,
    track_id: 'trk-1',
    ...over,
  };
}

export function makeDoubt(over: Partial<StudyDoubt> = {}): StudyDoubt {
  return {
    id: 'dv-1',
    lesson_id: 'les-1',
    excerpt: 'desce o expoente',
    question: 'Por que subtrai um?',
    answer: 'Porque a potência perde um grau a cada derivada.',
    review_item_id: null,
    ...over,
  };
}

export function makeWidgetFigure(over: Partial<FigureSpec> = {}): FigureSpec {
  return {
    kind: 'widget',
    caption: 'Derivada ao vivo',
    altura: 320,
    html: '<p id="msg">olá</p><script>document.getElementById("msg").textContent = "pronto";</script>',
    ...over,
  };
}

export function makeTeachingResult(over: Partial<TeachingResultData> = {}): TeachingResultData {
  return {
    answer: 'A derivada mede a **taxa de variação**.',
    format: 'text',
    nodes: [],
    figures: [],
    files: [],
    grounding: { grounded: false, sources_used: [] },
    ...over,
  };
}

export function makeTeachingJob(over: Partial<TeachingJob> = {}): TeachingJob {
  return {
    id: 'tj-1',
    status: 'READY',
    conversation_id: 'conv-1',
    created_at: '2026-03-02T10:00:00Z',
    payload: { question: 'Por que subtrai um?', excerpt: 'desce o expoente' },
    result: makeTeachingResult(),
    ...over,
  };
}

export function makeNarration(over: Partial<LessonNarration> = {}): LessonNarration {
  return {
    status: 'READY',
    enabled: true,
    operation_id: 'nar-1',
    chapters: [
      { title: 'Abertura', text: 'Olá! Hoje a aula é a regra da potência.' },
      { title: 'Passo a passo', text: 'Desça o expoente.\nSubtraia um.' },
      { title: 'Recapitulação', text: 'A derivada de x ao quadrado é dois x.' },
    ],
    completed_parts: 3,
    total_parts: 3,
    error: null,
    ...over,
  };
}

export function makeNode(id: string, parent?: string, label = `Conceito ${id}`): TeachingNode {
  return { id, label, detail: `Sobre ${label}`, ...(parent === undefined ? {} : { parent }) };
}

export function makeReviewItem(over: Partial<ReviewItem> = {}): ReviewItem {
  return {
    id: 'rv-1',
    kind: 'flashcard_fact',
    track_id: 'trk-1',
    bloom: 'lembrar',
    lapses: 0,
    payload: { front: 'Derivada de $e^x$', back: 'A própria $e^x$.', hint: 'inclinação' },
    ...over,
  };
}
