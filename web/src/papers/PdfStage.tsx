// One page of a paper at a time, under the lecturer's camera, with the lecturer's and the user's marks.
import type { PaperReview, PaperSection, PresentationAction, UserAnnotation } from './paperRecords';
import type { PaperZoomRequest } from './paperAnnotations';

export interface PdfStageProps {
  paper: PaperReview;
  activeSection: PaperSection | null | undefined;
  activeStepIndex?: number;
  onSelectStepIndex: (index: number) => void;
  activeZoomAction: PresentationAction | null | undefined;
  onTriggerCognitiveZoom: (request: PaperZoomRequest) => void;
  onUpdateUserAnnotations: (list: UserAnnotation[]) => void;
  lecturePlaying: boolean;
  onToggleLecturePlay: () => void;
  audioProgress: number;
}

export function PdfStage({ paper }: PdfStageProps) {
  return (
    <section aria-label="Página do PDF" className="n-card p-4">
      <p className="text-sm">{paper.pdf_filename || paper.title || 'paper.pdf'}</p>
    </section>
  );
}
