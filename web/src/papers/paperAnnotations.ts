// The user's marks on a paper's page: tools, colours and the gestures that make them.

/** What a gesture of the tool "Zoom Cognitivo" asks the lecturer to explain. */
export interface PaperZoomRequest {
  excerpt: string;
  page_number: number;
  pdf_rect: [number, number, number, number];
  zoom_kind: 'pdf_region';
  concept_name: string;
}
