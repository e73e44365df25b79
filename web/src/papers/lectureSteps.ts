// The lecture as one list of narrated steps, section by section. A section without presentation
// steps still counts as one step, narrated from its key takeaway.
import type { PaperSection, PresentationStep } from './paperRecords';

export interface LectureStep {
  sectionIdx: number;
  stepIdx: number;
  sectionTitle: string;
  /** The step's title, else the section's. */
  stepTitle: string;
  /** The step's narration, else the section's key takeaway, else empty. */
  speech: string;
  /** The step's page, else the section's start page, else 1. */
  page: number;
}

const finitePage = (value: unknown): number | null => (typeof value === 'number' && Number.isFinite(value) ? value : null);

/** The steps a section is narrated with: its own, or one default step built from the section. */
export function sectionSteps(section: PaperSection, sectionIdx: number): PresentationStep[] {
  const steps = Array.isArray(section.presentation_steps) ? section.presentation_steps : [];
  if (steps.length > 0) return steps;
  return [
    {
      id: `sec-${sectionIdx}-default`,
      title: section.title,
      speech_md: section.key_takeaway || section.professor_md || '',
      page: finitePage(section.start_page) ?? 1,
    },
  ];
}

export function flattenLectureSteps(sections: readonly PaperSection[] | null | undefined): LectureStep[] {
  const out: LectureStep[] = [];
  (sections ?? []).forEach((section, sectionIdx) => {
    sectionSteps(section, sectionIdx).forEach((step, stepIdx) => {
      out.push({
        sectionIdx,
        stepIdx,
        sectionTitle: section.title,
        stepTitle: step.title || section.title,
        speech: step.speech_md || section.key_takeaway || '',
        page: finitePage(step.page) ?? finitePage(section.start_page) ?? 1,
      });
    });
  });
  return out;
}

/** The index of the entry at (section, step); 0 when none matches. */
export function lecturePosition(steps: readonly LectureStep[], sectionIdx: number, stepIdx: number): number {
  const at = steps.findIndex((s) => s.sectionIdx === sectionIdx && s.stepIdx === stepIdx);
  return at < 0 ? 0 : at;
}
