import { describe, expect, it } from 'vitest';
import type { PaperSection, PaperZoom } from './paperRecords';
import {
  deepeningZoomRequest,
  graphNodeZoomRequest,
  prerequisiteZoomRequest,
  questionZoomRequest,
  selectionZoomRequest,
  subConceptZoomRequest,
  trackLevelFor,
  zoomBody,
  zoomBreadcrumb,
  type ZoomRequest,
} from './zoomRequest';

const section = {
  id: 'sec-2',
  title: 'Modelo de meia-vida',
  start_page: 2,
  key_takeaway: 'A meia-vida cresce a cada acerto.',
  source_anchor: 'p = 2^{-Δ/h}',
} as PaperSection;
const zoom = { id: 'z-1', concept_name: 'Meia-vida', excerpt: 'h cresce', page_number: 3 } as PaperZoom;
const selection = 'x'.repeat(100);

describe('zoomBody for each caller', () => {
  const cases: Array<[string, ZoomRequest, PaperSection | null, Partial<ReturnType<typeof zoomBody>>]> = [
    [
      'a block click with the zoom tool',
      { zoom_kind: 'pdf_region', concept_name: 'Bloco', excerpt: 'Bloco inteiro', page_number: 3, pdf_rect: [0.1, 0.2, 0.9, 0.3] },
      section,
      { section_id: 'sec-2', zoom_kind: 'pdf_region', concept_name: 'Bloco', excerpt: 'Bloco inteiro', page_number: 3, pdf_rect: [0.1, 0.2, 0.9, 0.3], question: '', parent_zoom_id: null },
    ],
    [
      'a text selection of 100 characters',
      selectionZoomRequest(selection, section),
      section,
      { zoom_kind: 'prerequisite', concept_name: 'x'.repeat(64), excerpt: selection, page_number: 2, pdf_rect: null },
    ],
    [
      'a deepening button',
      deepeningZoomRequest('math_derivation', 'Abrir Equação Passo a Passo', section),
      section,
      { zoom_kind: 'math_derivation', concept_name: 'Modelo de meia-vida (Abrir Equação Passo a Passo)', excerpt: 'p = 2^{-Δ/h}', page_number: 2 },
    ],
    [
      'a deepening button on an untitled section without anchors',
      deepeningZoomRequest('example', 'Exemplo Numérico Concreto', { id: 's' } as PaperSection),
      { id: 's' } as PaperSection,
      { concept_name: 'Seção (Exemplo Numérico Concreto)', excerpt: 'Seção (Exemplo Numérico Concreto)', page_number: 1 },
    ],
    [
      'a prerequisite card',
      prerequisiteZoomRequest({ id: 'c', name: 'Regressão', intuition_md: 'ajuste', rect: [0, 0, 1, 1] } as never),
      section,
      { zoom_kind: 'prerequisite', concept_name: 'Regressão', excerpt: 'ajuste', page_number: 1, pdf_rect: [0, 0, 1, 1] },
    ],
    [
      'a graph node',
      graphNodeZoomRequest({ name: 'Curva do esquecimento', page: 1 }),
      section,
      { concept_name: 'Curva do esquecimento', excerpt: 'Curva do esquecimento', page_number: 1 },
    ],
    [
      'a sub-concept without hint',
      subConceptZoomRequest({ name: 'Logaritmo', why: '' }, zoom),
      section,
      { concept_name: 'Logaritmo', excerpt: 'Logaritmo', question: 'Explique os fundamentos de Logaritmo', parent_zoom_id: 'z-1', page_number: 3 },
    ],
    [
      'the question form',
      questionZoomRequest('  De onde vem o 2?  ', zoom),
      section,
      { zoom_kind: 'custom', concept_name: 'Meia-vida', excerpt: 'h cresce', question: 'De onde vem o 2?', parent_zoom_id: 'z-1', page_number: 3 },
    ],
    ['neither name nor excerpt', {}, null, { section_id: '', zoom_kind: 'explain', concept_name: '', excerpt: '', page_number: 1 }],
    ['only an excerpt', { excerpt: 'e'.repeat(90) }, section, { concept_name: 'e'.repeat(80), page_number: 2 }],
  ];
  it.each(cases)('%s', (_name, request, current, expected) => {
    expect(zoomBody(request, current)).toMatchObject(expected);
  });
});

describe('zoomBreadcrumb', () => {
  const chain = Array.from({ length: 12 }, (_, i) => ({ id: `z${i}`, parent_zoom_id: i === 0 ? null : `z${i - 1}` }) as PaperZoom);

  it('keeps the current zoom and its nine nearest ancestors', () => {
    expect(zoomBreadcrumb(chain[11], chain).map((z) => z.id)).toEqual(['z2', 'z3', 'z4', 'z5', 'z6', 'z7', 'z8', 'z9', 'z10', 'z11']);
  });

  it('stops at a parent missing from the paper, at a cycle, and without a current zoom', () => {
    expect(zoomBreadcrumb({ id: 'a', parent_zoom_id: 'gone' } as PaperZoom, chain).map((z) => z.id)).toEqual(['a']);
    const loop = [{ id: 'a', parent_zoom_id: 'b' }, { id: 'b', parent_zoom_id: 'a' }] as PaperZoom[];
    expect(zoomBreadcrumb(loop[0], loop).map((z) => z.id)).toEqual(['b', 'a']);
    expect(zoomBreadcrumb(null, chain)).toEqual([]);
  });

  it('passes over entries of the list that are no zoom', () => {
    const list = [null, { concept_name: 'sem id' }, chain[0], chain[1]] as unknown as PaperZoom[];
    expect(zoomBreadcrumb(chain[1], list).map((z) => z.id)).toEqual(['z0', 'z1']);
  });
});

describe('trackLevelFor', () => {
  it.each([
    [3, 2],
    [5, 4],
    [7, 6],
    [9, 6],
    [1, 1],
    [undefined, 4],
  ])('a paper at level %s makes tracks at level %s', (level, track) => {
    expect(trackLevelFor({ level } as never)).toBe(track);
  });
});
