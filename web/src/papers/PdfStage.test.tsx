import { fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeApi } from '../test/fakeApi';
import { makePaper, makeSection, makeStep } from '../test/paperRecords';
import { installPointerEvents } from '../test/pointerEvents';
import { settle } from '../test/settle';
import type { PaperReview, PaperSection, PresentationAction, UserAnnotation } from './paperRecords';
import { PdfStage, type PdfStageProps } from './PdfStage';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const PAGE_BOX = { left: 0, top: 0, width: 670, height: 867, right: 670, bottom: 867, x: 0, y: 0, toJSON: () => ({}) };
const LETTER_PAGES = [1, 2, 3].map((page) => ({
  page,
  width: 612,
  height: 792,
  blocks: [
    { id: `p${page}-a`, text: `Primeiro parágrafo da página ${page}.`, bbox: [0.1, 0.1, 0.9, 0.2] as [number, number, number, number] },
    { id: `p${page}-b`, text: `Segundo parágrafo da página ${page}.`, bbox: [0.1, 0.5, 0.9, 0.6] as [number, number, number, number] },
  ],
}));

let scrollTo: ReturnType<typeof vi.fn>;
let urls: string[];
let revoked: string[];

beforeAll(() => installPointerEvents());

beforeEach(() => {
  fakeApi.reset();
  scrollTo = vi.fn();
  urls = [];
  revoked = [];
  Object.defineProperty(HTMLElement.prototype, 'scrollTo', { value: scrollTo, configurable: true, writable: true });
  Object.defineProperty(HTMLElement.prototype, 'clientWidth', { get: () => 900, configurable: true });
  Object.defineProperty(HTMLElement.prototype, 'clientHeight', { get: () => 600, configurable: true });
  vi.spyOn(window, 'requestAnimationFrame').mockImplementation((cb) => {
    cb(0);
    return 1;
  });
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue(PAGE_BOX as DOMRect);
  URL.createObjectURL = vi.fn(() => {
    const url = `blob:test-${urls.length + 1}`;
    urls.push(url);
    return url;
  });
  URL.revokeObjectURL = vi.fn((url: string) => void revoked.push(url));
});

afterEach(() => vi.restoreAllMocks());

const png = () => new Blob(['png'], { type: 'image/png' });

function paperWith(overrides: Partial<PaperReview> = {}, section?: PaperSection): PaperReview {
  return makePaper({ has_pdf: false, page_count: 3, pages_meta: LETTER_PAGES, sections: section ? [section] : [makeSection()], ...overrides });
}

function renderStage(props: Partial<PdfStageProps> & { paper: PaperReview }) {
  const handlers = {
    onSelectStepIndex: vi.fn(),
    onTriggerCognitiveZoom: vi.fn(),
    onUpdateUserAnnotations: vi.fn(),
    onToggleLecturePlay: vi.fn(),
  };
  const base: PdfStageProps = {
    activeSection: props.paper.sections?.[0],
    activeStepIndex: 0,
    activeZoomAction: null,
    lecturePlaying: false,
    audioProgress: 0,
    ...handlers,
    ...props,
  };
  const view = render(<PdfStage {...base} />);
  const rerender = (next: Partial<PdfStageProps>) => view.rerender(<PdfStage {...base} {...next} />);
  return { ...view, ...handlers, rerender };
}

const pageLabel = () => screen.getByText(/^Pág\. \d+\/\d+$/).textContent;
const lastScroll = () => scrollTo.mock.calls.at(-1)?.[0] as { left: number; top: number } | undefined;

describe('following the lecture', () => {
  const twoSteps = () =>
    makeSection({
      presentation_steps: [
        makeStep({ page: 1, camera: { x: 0.1, y: 0.5, w: 0.3, h: 0.28 } }),
        makeStep({ page: 9, camera: { x: 0.1, y: 0.5, w: 0.3, h: 0.28 } }),
        makeStep({ page: 2, camera: null }),
      ],
    });

  it('starts on the step’s page, then moves (within the page count) and scrolls on a step change', () => {
    const section = twoSteps();
    const { rerender } = renderStage({ paper: paperWith({}, section), activeSection: section });
    expect(pageLabel()).toBe('Pág. 1/3');
    expect(lastScroll()?.top).toBeCloseTo(318.6, 1);
    rerender({ activeStepIndex: 1 });
    expect(pageLabel()).toBe('Pág. 3/3');
    expect(scrollTo).toHaveBeenCalledTimes(2);
    rerender({ activeStepIndex: 2 });
    expect(pageLabel()).toBe('Pág. 2/3');
    expect(scrollTo).toHaveBeenCalledTimes(2);
  });

  it('stops following after a page button until "Foco do Professor"', () => {
    const section = twoSteps();
    const { rerender } = renderStage({ paper: paperWith({}, section), activeSection: section });
    fireEvent.click(screen.getByRole('button', { name: 'Próxima página do PDF' }));
    expect(pageLabel()).toBe('Pág. 2/3');
    const focus = screen.getByRole('button', { name: /Foco do Professor/ });
    expect(focus).toHaveAttribute('aria-pressed', 'false');
    const scrolls = scrollTo.mock.calls.length;
    rerender({ activeStepIndex: 1 });
    expect(pageLabel()).toBe('Pág. 2/3');
    expect(scrollTo).toHaveBeenCalledTimes(scrolls);

    fireEvent.click(focus);
    expect(focus).toHaveAttribute('aria-pressed', 'true');
    expect(pageLabel()).toBe('Pág. 3/3');
    expect(scrollTo).toHaveBeenCalledTimes(scrolls + 1);
    expect(lastScroll()?.top).toBeCloseTo(318.6, 1);
  });

  it('applies a zoom action whatever the flag, anew for a new object, and keeps the page for page 0', () => {
    const section = twoSteps();
    const { rerender } = renderStage({ paper: paperWith({}, section), activeSection: section });
    fireEvent.click(screen.getByRole('button', { name: 'Próxima página do PDF' }));
    const action: PresentationAction = { page: 3, camera: { x: 0.5, y: 0.2, w: 0.5, h: 0.2 } };
    rerender({ activeZoomAction: action });
    expect(pageLabel()).toBe('Pág. 3/3');
    expect(lastScroll()?.left).toBeCloseTo(117, 5);
    const scrolls = scrollTo.mock.calls.length;
    rerender({ activeZoomAction: action });
    expect(scrollTo).toHaveBeenCalledTimes(scrolls);
    rerender({ activeZoomAction: { ...action, page: 0 } });
    expect(scrollTo).toHaveBeenCalledTimes(scrolls + 1);
    fireEvent.click(screen.getByRole('button', { name: 'Página anterior do PDF' }));
    rerender({ activeZoomAction: { camera: { x: 0.1, y: 0.1, w: 0, h: 0 } } });
    expect(pageLabel()).toBe('Pág. 2/3');
  });

  it('mounts on an active zoom action rather than on the step', () => {
    const section = twoSteps();
    renderStage({
      paper: paperWith({}, section),
      activeSection: section,
      activeZoomAction: { page: 2, camera: { x: 0.5, y: 0.2, w: 0.5, h: 0.2 } },
    });
    expect(pageLabel()).toBe('Pág. 2/3');
    expect(scrollTo).toHaveBeenCalledTimes(1);
    expect(lastScroll()?.left).toBeCloseTo(117, 5);
  });

  it('turns a camera of no finite numbers into the defaults, never a NaN scroll', () => {
    const section = makeSection({ presentation_steps: [makeStep({ camera: { x: Number.NaN, y: Number.NaN, w: Number.NaN, h: 0 } })] });
    renderStage({ paper: paperWith({}, section), activeSection: section });
    const target = lastScroll()!;
    expect(Number.isFinite(target.left) && Number.isFinite(target.top)).toBe(true);
  });

  it('zooms by steps, by Ctrl + wheel and back to 100 %', () => {
    renderStage({ paper: paperWith() });
    const reset = screen.getByRole('button', { name: '100%' });
    fireEvent.click(screen.getByRole('button', { name: 'Aumentar zoom' }));
    expect(reset).toHaveTextContent('118%');
    fireEvent.wheel(screen.getByTestId('pdf-stage-scroll'), { deltaY: -40, ctrlKey: true });
    expect(reset).toHaveTextContent('130%');
    fireEvent.wheel(screen.getByTestId('pdf-stage-scroll'), { deltaY: -40 });
    expect(reset).toHaveTextContent('130%');
    expect(screen.getByTestId('pdf-page').style.width).toBe('871px');
    fireEvent.click(reset);
    expect(reset).toHaveTextContent('100%');
  });
});

describe('page images', () => {
  it('asks for none without a PDF and draws the text blocks', async () => {
    renderStage({ paper: paperWith({ has_pdf: false, pdf_filename: 'artigo.pdf' }) });
    await settle();
    expect(fakeApi.callsOf('getPaperPageImageBlob')).toEqual([]);
    expect(screen.getByText('Primeiro parágrafo da página 1.')).toBeInTheDocument();
    expect(screen.getByText('artigo.pdf')).toBeInTheDocument();
    expect(screen.getByText('Página 1 de 3')).toBeInTheDocument();
  });

  it('shows the image at scale 2 and fetches each page once', async () => {
    fakeApi.answer('getPaperPageImageBlob', png);
    const paper = paperWith({ has_pdf: true });
    renderStage({ paper });
    await settle();
    expect(screen.getByAltText('Página 1 do PDF')).toHaveAttribute('src', 'blob:test-1');
    fireEvent.click(screen.getByRole('button', { name: 'Próxima página do PDF' }));
    await settle();
    expect(screen.getByAltText('Página 2 do PDF')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Página anterior do PDF' }));
    await settle();
    expect(screen.getByAltText('Página 1 do PDF')).toHaveAttribute('src', 'blob:test-1');
    expect(fakeApi.callsOf('getPaperPageImageBlob')).toEqual([
      [paper.id, 1, 2],
      [paper.id, 2, 2],
    ]);
  });

  it('keeps the text blocks when the image fails, with "Renderizando PDF..." meanwhile', async () => {
    const held = fakeApi.hold('getPaperPageImageBlob');
    renderStage({ paper: paperWith({ has_pdf: true }) });
    expect(await screen.findByText('Renderizando PDF...')).toBeInTheDocument();
    held.reject(new Error('HTTP 500'));
    await settle();
    expect(screen.queryByRole('img')).toBeNull();
    expect(screen.getByText('Página 1 de 3')).toBeInTheDocument();
    expect(screen.getByText('Primeiro parágrafo da página 1.')).toBeInTheDocument();
  });

  it('caches a late answer for a page left without showing it, and releases every address on unmount', async () => {
    const held = fakeApi.hold('getPaperPageImageBlob');
    fakeApi.answer('getPaperPageImageBlob', png);
    const { unmount } = renderStage({ paper: paperWith({ has_pdf: true }) });
    await held.called;
    fireEvent.click(screen.getByRole('button', { name: 'Próxima página do PDF' }));
    await settle();
    expect(screen.getByAltText('Página 2 do PDF')).toHaveAttribute('src', 'blob:test-1');
    held.resolve(png());
    await settle();
    expect(screen.getByAltText('Página 2 do PDF')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Página anterior do PDF' }));
    await settle();
    expect(screen.getByAltText('Página 1 do PDF')).toHaveAttribute('src', 'blob:test-2');
    expect(fakeApi.callsOf('getPaperPageImageBlob')).toHaveLength(2);
    unmount();
    expect(revoked.sort()).toEqual(['blob:test-1', 'blob:test-2']);
  });
});

describe('lecturer marks and margin notes', () => {
  const section = makeSection({
    presentation_steps: [
      makeStep({
        page: 1,
        agent_annotations: [
          { id: 'm1', kind: 'margin_note', rect: [0.1, 0.4, 0.9, 0.45], text: 'Primeira nota' },
          { id: 'm2', kind: 'margin_note', rect: [0.1, 0.6, 0.9, 0.65], label: 'Definição', text: 'Segunda nota' },
          { id: 'h', kind: 'box', rect: [0.1, 0.1, 0.9, 0.2], label: 'Equação (1)', color: '#4ecdc4' },
        ],
      }),
    ],
  });
  const userNote = { id: 'usr-1-aaaaa', page: 1, kind: 'note', rect: [0.5, 0.1, 0.7, 0.15], text: 'Minha nota', color: '#ff6b6b', created_at: '' } as UserAnnotation;

  it('lists the user’s higher note first and keeps P1, P2, N1', () => {
    renderStage({ paper: paperWith({ user_annotations: [userNote] }, section), activeSection: section });
    const margin = screen.getByRole('complementary', { name: 'Notas na margem' });
    expect(within(margin).getByText('Notas na Margem (3)')).toBeInTheDocument();
    expect(within(margin).getAllByText(/^(P|N)\d · /).map((n) => n.textContent)).toEqual([
      'N1 · Sua Nota',
      'P1 · Nota do Professor',
      'P2 · Definição',
    ]);
    expect(screen.getAllByTestId('professor-pdf-annotation')).toHaveLength(3);
    expect(screen.getByText('Equação (1)')).toBeInTheDocument();
  });

  it('hides the lecturer’s marks: the toggle reads (0) and only the user’s notes stay', () => {
    renderStage({ paper: paperWith({ user_annotations: [userNote] }, section), activeSection: section });
    const toggle = screen.getByRole('button', { name: 'Marcações do Professor (3)' });
    expect(toggle).toHaveAttribute('aria-pressed', 'true');
    fireEvent.click(toggle);
    expect(screen.getByRole('button', { name: 'Marcações do Professor (0)' })).toHaveAttribute('aria-pressed', 'false');
    expect(screen.queryAllByTestId('professor-pdf-annotation')).toEqual([]);
    expect(screen.getByText('Notas na Margem (1)')).toBeInTheDocument();
  });

  it('removes a user’s note with its "×" whatever the tool', () => {
    const { onUpdateUserAnnotations } = renderStage({ paper: paperWith({ user_annotations: [userNote] }, section), activeSection: section });
    fireEvent.click(screen.getByRole('button', { name: 'Excluir nota' }));
    expect(onUpdateUserAnnotations).toHaveBeenLastCalledWith([]);
  });
});

describe('the lecture strip', () => {
  it('shows the chip, the steps and the narration, and hands clicks up', () => {
    const section = makeSection({ presentation_steps: [makeStep({ page: 2, title: 'Decaimento' }), makeStep({ title: 'Base 2' })] });
    const { onSelectStepIndex, onToggleLecturePlay, rerender } = renderStage({ paper: paperWith({}, section), activeSection: section });
    expect(screen.getByText('Professor · Pág. 2')).toBeInTheDocument();
    expect(screen.getByText('Decaimento')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Passo 2' }));
    expect(onSelectStepIndex).toHaveBeenCalledWith(1);
    fireEvent.click(screen.getByRole('button', { name: 'Apresentar' }));
    expect(onToggleLecturePlay).toHaveBeenCalledTimes(1);
    rerender({ lecturePlaying: true, audioProgress: 0.5 });
    expect(screen.getByRole('button', { name: 'Pausar aula' })).toBeInTheDocument();
    expect(screen.getByTestId('lecture-progress').style.width).toBe('50%');
  });

  it('typesets TeX in the step title and, without one, in the section title', () => {
    const section = makeSection({ title: 'Seção $h$', presentation_steps: [makeStep({ title: 'Passo $x^2$' }), makeStep({ title: '' })] });
    const { container, rerender } = renderStage({ paper: paperWith({}, section), activeSection: section });
    const strip = () => screen.getByText('Professor · Pág. 1').parentElement!;
    expect(strip().querySelector('.katex')).not.toBeNull();
    rerender({ activeStepIndex: 1 });
    expect(strip().querySelector('.katex')).not.toBeNull();
    expect(container.textContent).not.toContain('$');
  });

  it('lets the narration and the margin notes link only to the web', () => {
    const text = '[interno](/admin), [âncora](#x) e [fonte](https://exemplo.org/a)';
    const section = makeSection({
      presentation_steps: [makeStep({ speech_md: text, agent_annotations: [{ id: 'm', kind: 'margin_note', rect: [0.1, 0.1, 0.5, 0.2], text }] })],
    });
    const note = { id: 'usr-1-aaaaa', page: 1, kind: 'note', rect: [0.1, 0.5, 0.5, 0.55], color: '#f3b34c', created_at: '', text } as UserAnnotation;
    const { container } = renderStage({ paper: paperWith({ user_annotations: [note] }, section), activeSection: section });
    expect(screen.getByText('Notas na Margem (2)')).toBeInTheDocument();
    expect([...container.querySelectorAll('a')].map((a) => a.getAttribute('href'))).toEqual(Array(3).fill('https://exemplo.org/a'));
  });

  it('is absent for a section without steps', () => {
    renderStage({ paper: paperWith({}, makeSection({ presentation_steps: [] })) });
    expect(screen.queryByRole('button', { name: 'Apresentar' })).toBeNull();
  });
});

describe('the user’s tools', () => {
  const page = () => screen.getByTestId('pdf-page');
  const tool = (name: string) => fireEvent.click(screen.getByRole('button', { name }));
  const at = (x: number, y: number, extra: Record<string, unknown> = {}) => ({
    clientX: x * PAGE_BOX.width,
    clientY: y * PAGE_BOX.height,
    button: 0,
    ...extra,
  });
  const lastList = (spy: ReturnType<typeof vi.fn>) => spy.mock.calls.at(-1)?.[0] as UserAnnotation[];

  it('starts on "Mover" with amber, and shows swatches only for the colour tools', () => {
    renderStage({ paper: paperWith() });
    expect(screen.getByRole('button', { name: 'Mover' })).toHaveAttribute('aria-pressed', 'true');
    expect(screen.queryByRole('button', { name: 'Cor Amarelo' })).toBeNull();
    tool('Grifar');
    expect(screen.getByRole('button', { name: 'Cor Amarelo' })).toHaveAttribute('aria-pressed', 'true');
    expect(page().style.touchAction).toBe('none');
    tool('Apagar');
    expect(screen.queryByRole('button', { name: 'Cor Amarelo' })).toBeNull();
  });

  it('draws a stroke with its pressure, drops a tap, and ends a stroke released off the page', () => {
    const { onUpdateUserAnnotations } = renderStage({ paper: paperWith() });
    tool('Escrever');
    tool('Cor Turquesa');
    fireEvent.pointerDown(page(), at(0.2, 0.2, { pressure: 0 }));
    fireEvent.pointerUp(page(), at(0.2, 0.2));
    expect(onUpdateUserAnnotations).not.toHaveBeenCalled();

    fireEvent.pointerDown(page(), at(0.2, 0.2, { pressure: 0.05 }));
    fireEvent.pointerMove(page(), at(0.3, 0.25, { pressure: 0.8 }));
    expect(screen.getByTestId('live-stroke')).toBeInTheDocument();
    fireEvent.pointerLeave(page(), at(0.3, 0.25));
    const [ink] = lastList(onUpdateUserAnnotations);
    expect(ink).toMatchObject({ kind: 'ink', page: 1, color: '#4ecdc4', rect: [0.2, 0.2, 0.3, 0.25] });
    expect(ink.points).toEqual([
      [0.2, 0.2, 0.15],
      [0.3, 0.25, 0.8],
    ]);
    expect(ink.id).toMatch(/^usr-\d+-[0-9a-z]{5}$/);
    fireEvent.pointerMove(page(), at(0.5, 0.5));
    fireEvent.pointerUp(page(), at(0.5, 0.5));
    expect(onUpdateUserAnnotations).toHaveBeenCalledTimes(1);
  });

  it('ignores any button but the primary one', () => {
    const { onUpdateUserAnnotations } = renderStage({ paper: paperWith() });
    tool('Grifar');
    fireEvent.pointerDown(page(), at(0.1, 0.1, { button: 2 }));
    fireEvent.pointerMove(page(), at(0.5, 0.5));
    fireEvent.pointerUp(page(), at(0.5, 0.5));
    expect(onUpdateUserAnnotations).not.toHaveBeenCalled();
  });

  it('highlights what a box covers and asks a zoom for the same box', () => {
    const { onUpdateUserAnnotations, onTriggerCognitiveZoom } = renderStage({ paper: paperWith() });
    tool('Grifar');
    fireEvent.pointerDown(page(), at(0.05, 0.05));
    fireEvent.pointerMove(page(), at(0.5, 0.3));
    expect(screen.getByTestId('drag-box')).toBeInTheDocument();
    fireEvent.pointerUp(page(), at(0.5, 0.3));
    expect(lastList(onUpdateUserAnnotations)[0]).toMatchObject({ kind: 'highlight', text: 'Primeiro parágrafo da página 1.', color: '#f3b34c' });
    tool('Zoom Cognitivo');
    fireEvent.pointerDown(page(), at(0.05, 0.7));
    fireEvent.pointerMove(page(), at(0.5, 0.9));
    fireEvent.pointerUp(page(), at(0.5, 0.9));
    expect(onTriggerCognitiveZoom).toHaveBeenCalledWith(
      expect.objectContaining({ excerpt: 'Região selecionada na página 1', zoom_kind: 'pdf_region', page_number: 1 }),
    );
  });

  it('takes a click on a text block as the block’s mark, and the click’s own tiny box as nothing', () => {
    const { onUpdateUserAnnotations } = renderStage({ paper: paperWith() });
    tool('Sublinhar');
    const block = screen.getByText('Segundo parágrafo da página 1.');
    fireEvent.pointerDown(block, at(0.3, 0.55));
    fireEvent.pointerUp(block, at(0.3, 0.55));
    fireEvent.click(block);
    expect(onUpdateUserAnnotations).toHaveBeenCalledTimes(1);
    expect(lastList(onUpdateUserAnnotations)[0]).toMatchObject({ kind: 'underline', rect: [0.1, 0.5, 0.9, 0.6] });
  });

  it.each([
    ['Grifar', 'a highlight of the box'],
    ['Zoom Cognitivo', 'a zoom on the box'],
  ])('makes one outcome of a box drawn inside a block with "%s": %s, no block click after it', (name) => {
    const { onUpdateUserAnnotations, onTriggerCognitiveZoom } = renderStage({ paper: paperWith() });
    tool(name);
    const block = screen.getByText('Segundo parágrafo da página 1.');
    fireEvent.pointerDown(block, at(0.2, 0.52));
    fireEvent.pointerMove(block, at(0.5, 0.58));
    fireEvent.pointerUp(block, at(0.5, 0.58));
    fireEvent.click(block);
    const outcomes = [...onUpdateUserAnnotations.mock.calls.map(([list]) => (list as UserAnnotation[]).at(-1)?.rect), ...onTriggerCognitiveZoom.mock.calls.map(([r]) => r.pdf_rect)];
    expect(outcomes).toEqual([[0.2, 0.52, 0.5, 0.58]]);

    // The next plain click on the block is a block click again, and so is Enter after a box whose
    // release landed off the block (no click reached it).
    fireEvent.pointerDown(block, at(0.3, 0.55));
    fireEvent.pointerUp(block, at(0.3, 0.55));
    fireEvent.click(block);
    fireEvent.pointerDown(page(), at(0.05, 0.7));
    fireEvent.pointerMove(page(), at(0.5, 0.9));
    fireEvent.pointerUp(page(), at(0.5, 0.9));
    fireEvent.keyDown(block, { key: 'Enter' });
    const after = [...onUpdateUserAnnotations.mock.calls.map(([list]) => (list as UserAnnotation[]).at(-1)?.rect), ...onTriggerCognitiveZoom.mock.calls.map(([r]) => r.pdf_rect)];
    expect(after).toEqual([[0.2, 0.52, 0.5, 0.58], [0.1, 0.5, 0.9, 0.6], [0.05, 0.7, 0.5, 0.9], [0.1, 0.5, 0.9, 0.6]]);
  });

  it('pins a note with Enter, cancels with Escape, and keeps the composer across tools', () => {
    const { onUpdateUserAnnotations } = renderStage({ paper: paperWith() });
    tool('Anotar');
    fireEvent.pointerDown(page(), at(0.5, 0.5));
    const field = screen.getByPlaceholderText('Escreva sua nota para a margem do PDF...');
    expect(field).toHaveFocus();
    tool('Mover');
    fireEvent.change(field, { target: { value: '  Ver a Equação 2  ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(lastList(onUpdateUserAnnotations)[0]).toMatchObject({ kind: 'note', text: 'Ver a Equação 2', rect: [0.48, 0.485, 0.78, 0.55] });
    expect(screen.queryByPlaceholderText('Escreva sua nota para a margem do PDF...')).toBeNull();

    tool('Anotar');
    fireEvent.click(screen.getByText('Primeiro parágrafo da página 1.'));
    fireEvent.keyDown(screen.getByPlaceholderText('Escreva sua nota para a margem do PDF...'), { key: 'Escape' });
    expect(screen.queryByPlaceholderText('Escreva sua nota para a margem do PDF...')).toBeNull();
    fireEvent.pointerDown(page(), at(0.5, 0.5));
    fireEvent.click(screen.getByRole('button', { name: 'Fixar na margem' }));
    expect(onUpdateUserAnnotations).toHaveBeenCalledTimes(1);
  });

  it('undoes the last mark of any page, clears this page (no page counts as 1), and erases only the user’s marks', () => {
    const marks = [
      { id: 'usr-1-aaaaa', page: 1, kind: 'highlight', rect: [0.1, 0.1, 0.5, 0.2], color: '#f3b34c', created_at: '' },
      { id: 'usr-2-bbbbb', kind: 'underline', rect: [0.1, 0.3, 0.5, 0.35], color: '#abc', created_at: '' },
      { id: 'usr-3-ccccc', page: 3, kind: 'highlight', rect: [0.1, 0.1, 0.5, 0.2], color: 'tomato', created_at: '' },
      { id: 'usr-4-ddddd', page: 1, kind: 'ink', rect: [0.1, 0.1, 0.2, 0.2], color: '#9184d9', created_at: '', points: [[0.1, 0.1, 0.5], [0.2, 0.2, 0.5]] },
    ] as UserAnnotation[];
    const section = makeSection({ presentation_steps: [makeStep({ page: 3, agent_annotations: [{ id: 'l', kind: 'highlight', rect: [0.1, 0.1, 0.5, 0.2] }] })] });
    const { onUpdateUserAnnotations } = renderStage({ paper: paperWith({ user_annotations: marks }, section), activeSection: section });
    expect(pageLabel()).toBe('Pág. 3/3');
    fireEvent.click(screen.getByRole('button', { name: 'Desfazer última anotação' }));
    expect(lastList(onUpdateUserAnnotations).map((m) => m.id)).toEqual(['usr-1-aaaaa', 'usr-2-bbbbb', 'usr-3-ccccc']);

    tool('Apagar');
    fireEvent.click(screen.getByTestId('professor-pdf-annotation'));
    expect(onUpdateUserAnnotations).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByTestId('user-pdf-annotation'));
    expect(lastList(onUpdateUserAnnotations).map((m) => m.id)).toEqual(['usr-1-aaaaa', 'usr-2-bbbbb']);

    fireEvent.click(screen.getByRole('button', { name: 'Página anterior do PDF' }));
    fireEvent.click(screen.getByRole('button', { name: 'Página anterior do PDF' }));
    expect(screen.getAllByTestId('user-pdf-annotation')).toHaveLength(2);
    expect(screen.getAllByTestId('user-pdf-annotation')[1].style.borderBottom).toContain('rgb(170, 187, 204)');
    fireEvent.click(screen.getByRole('button', { name: 'Limpar suas anotações nesta página' }));
    expect(lastList(onUpdateUserAnnotations)).toEqual([]);
  });

  it('draws a mark with a colour that is no hex in the default amber', () => {
    const mark = { id: 'usr-1-aaaaa', page: 1, kind: 'highlight', rect: [0.1, 0.1, 0.5, 0.2], color: 'tomato', created_at: '' } as UserAnnotation;
    renderStage({ paper: paperWith({ user_annotations: [mark] }) });
    expect(screen.getByTestId('user-pdf-annotation').style.background).toBe('rgba(243, 179, 76, 0.282)');
  });
});

describe('"PDF bruto"', () => {
  it('is offered only with a PDF and downloads the file under its name in the desktop program', async () => {
    fakeApi.answer('getPaperPageImageBlob', png);
    fakeApi.answer('getPaperPdfBlob', () => new Blob(['%PDF-'], { type: 'application/pdf' }));
    const clicks: Array<{ href: string; download: string }> = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicks.push({ href: this.href, download: this.download });
    });
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    const { unmount } = renderStage({ paper: paperWith({ has_pdf: true, pdf_filename: 'meia-vida.pdf' }) });
    await settle();
    fireEvent.click(screen.getByRole('button', { name: /PDF bruto/ }));
    await settle();
    expect(clicks).toEqual([{ href: 'blob:test-2', download: 'meia-vida.pdf' }]);
    expect(open).not.toHaveBeenCalled();
    unmount();
    expect(revoked).toContain('blob:test-2');
  });

  it('does nothing when the file cannot be fetched', async () => {
    fakeApi.fail('getPaperPageImageBlob', 500);
    fakeApi.fail('getPaperPdfBlob', 500);
    renderStage({ paper: paperWith({ has_pdf: true }) });
    fireEvent.click(screen.getByRole('button', { name: /PDF bruto/ }));
    await settle();
    expect(URL.createObjectURL).not.toHaveBeenCalled();
  });

  it('is absent without a PDF', () => {
    renderStage({ paper: paperWith({ has_pdf: false }) });
    expect(screen.queryByRole('button', { name: /PDF bruto/ })).toBeNull();
  });
});
