// Record builders for the paper review's tests: a plain ready paper unless told otherwise.
import type { PaperReview, PaperSection, PresentationStep, PrerequisiteConcept } from '../papers/paperRecords';

let counter = 0;

export function makeStep(overrides: Partial<PresentationStep> = {}): PresentationStep {
  counter += 1;
  return {
    id: `st-${counter}`,
    title: `Passo ${counter}`,
    speech_md: 'O Professor explica este trecho.',
    page: 1,
    camera: { x: 0.1, y: 0.1, w: 0.8, h: 0.2 },
    agent_annotations: [],
    screen_note: null,
    ...overrides,
  };
}

export function makeSection(overrides: Partial<PaperSection> = {}): PaperSection {
  counter += 1;
  return {
    id: `sec-${counter}`,
    title: `Seção ${counter}`,
    pages: [1],
    start_page: 1,
    key_takeaway: 'A ideia central da seção.',
    professor_md: 'Explicação do Professor.',
    intuition_md: null,
    technical_md: null,
    source_anchor: null,
    symbols: [],
    presentation_steps: [makeStep()],
    ...overrides,
  };
}

export function makeConcept(overrides: Partial<PrerequisiteConcept> = {}): PrerequisiteConcept {
  counter += 1;
  return {
    id: `pre-${counter}`,
    name: `Conceito ${counter}`,
    parents: [],
    domain: 'Matemática',
    why_needed: 'Aparece na equação principal.',
    intuition_md: null,
    importance: 'essencial',
    page: 1,
    rect: [0.1, 0.1, 0.9, 0.2],
    ...overrides,
  };
}

export function makePaper(overrides: Partial<PaperReview> = {}): PaperReview {
  counter += 1;
  return {
    id: `ppr-${counter}`,
    title: `Artigo ${counter}`,
    authors: ['Ana Souza'],
    source_kind: 'pdf',
    level: 5,
    level_label: null,
    has_pdf: true,
    page_count: 3,
    pages_meta: [],
    status: 'READY',
    sections: [makeSection()],
    prerequisites_dag: [],
    summary_5c: null,
    questions: [],
    answers: null,
    answered_at: null,
    zooms: [],
    zoom_count: 0,
    user_annotations: [],
    grounding: { generation: { error: null, sections_failed: [] } },
    ...overrides,
  };
}

/** A paper whose lecture failed, with the failed sections' titles. */
export function makeFailedPaper(failedTitles: string[], overrides: Partial<PaperReview> = {}): PaperReview {
  return makePaper({
    status: 'LESSON_FAILED',
    sections: [],
    grounding: { generation: { error: 'tempo esgotado na narração', sections_failed: failedTitles.map((title) => ({ title })) } },
    ...overrides,
  });
}
