import { fireEvent, render, screen, within } from '@testing-library/react';
import { fakeApi } from '../test/fakeApi';
import { makeConcept, makeFailedPaper, makePaper, makeSection } from '../test/paperRecords';
import { renderStrict } from '../test/renderStrict';
import { settle } from '../test/settle';
import { PaperDetail, type StudioLinks } from './PaperDetail';
import PaperReviewPage from './PaperReviewPage';
import type { PaperReview } from './paperRecords';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));
vi.mock('./PdfStage', () => ({ PdfStage: () => <output aria-label="Palco do PDF" /> }));

beforeEach(() => fakeApi.reset());

function serve(papers: PaperReview[]) {
  fakeApi.answer('listPaperReviews', () => papers);
  fakeApi.answer('getPaperReview', ([id]: unknown[]) => papers.find((p) => p.id === id) ?? null);
}

const library = () => screen.getByRole('region', { name: 'Sua biblioteca' });
const paperButton = (title: string) => within(library()).getByRole('button', { name: new RegExp(title) });
const heading = () => screen.getByRole('heading', { level: 2 });
const alertText = () => within(screen.getByRole('alertdialog')).getByText(/./, { selector: 'p' }).textContent;
const fileInput = () => screen.getByTestId('paper-pdf-input') as HTMLInputElement;
const pdf = (name = 'novo.pdf') => new File(['%PDF-1.4'], name, { type: 'application/pdf' });

describe('PaperReviewPage', () => {
  it('lists the papers with chip and facts and opens the first one', async () => {
    serve([
      makePaper({ id: 'a', title: 'Meia-vida', page_count: 3, sections: [makeSection(), makeSection()], zoom_count: 2 }),
      makePaper({ id: 'b', title: 'Grafos', status: 'LESSON_FAILED', sections: [] }),
    ]);
    render(<PaperReviewPage />);
    expect(screen.getByText('Carregando seus artigos...')).toBeInTheDocument();
    await settle();
    expect(within(library()).getByText('Sua biblioteca (2)')).toBeInTheDocument();
    expect(paperButton('Meia-vida')).toHaveAttribute('aria-pressed', 'true');
    expect(within(paperButton('Meia-vida')).getByText('Nv. 5')).toBeInTheDocument();
    expect(within(paperButton('Meia-vida')).getByText('3 pág. · 2 seções · 2 zooms')).toBeInTheDocument();
    expect(within(paperButton('Grafos')).getByText('Sem aula')).toBeInTheDocument();
    expect(heading()).toHaveTextContent('Meia-vida');
    expect(fakeApi.callsOf('getPaperReview')).toEqual([['a']]);
  });

  it('typesets TeX in a paper title of the library', async () => {
    serve([makePaper({ id: 'a', title: 'Decaimento $e^{-t}$' })]);
    render(<PaperReviewPage />);
    await settle();
    expect(within(library()).getByRole('button').querySelector('.katex')).not.toBeNull();
  });

  it('shows the empty library and the empty detail for a non-list answer', async () => {
    fakeApi.answer('listPaperReviews', { detail: 'ok' });
    render(<PaperReviewPage />);
    await settle();
    expect(screen.getByText('Suba seu primeiro PDF ou informe um ID do arXiv para assistir à aula do Professor.')).toBeInTheDocument();
    expect(screen.getByText('Dê Play e assista ao Professor apresentando seu artigo no PDF')).toBeInTheDocument();
    expect(fakeApi.callsOf('getPaperReview')).toEqual([]);
  });

  it('alerts a failed list with the fixed text when the error has no message', async () => {
    fakeApi.fail('listPaperReviews', 500, { erro: true });
    render(<PaperReviewPage />);
    await settle();
    expect(alertText()).toBe('HTTP 500');
    expect(screen.queryByText('Carregando seus artigos...')).not.toBeInTheDocument();
  });

  it('shows the last selected paper when an earlier answer comes late', async () => {
    const a = makePaper({ id: 'a', title: 'Primeiro' });
    const b = makePaper({ id: 'b', title: 'Segundo' });
    fakeApi.answer('listPaperReviews', [a, b]);
    fakeApi.answer('getPaperReview', ([id]: unknown[]) => (id === 'a' ? a : b));
    render(<PaperReviewPage />);
    await settle();
    const slowA = fakeApi.hold('getPaperReview');
    fireEvent.click(paperButton('Segundo'));
    fireEvent.click(paperButton('Primeiro'));
    const fastB = fakeApi.hold('getPaperReview');
    fireEvent.click(paperButton('Segundo'));
    fastB.resolve(b);
    await settle();
    slowA.resolve(a);
    await settle();
    expect(heading()).toHaveTextContent('Segundo');
    expect(paperButton('Segundo')).toHaveAttribute('aria-pressed', 'true');
  });

  it('uploads with the chosen depth, selects the new paper and empties the input', async () => {
    const papers = [makePaper({ id: 'a', title: 'Antigo' })];
    serve(papers);
    render(<PaperReviewPage />);
    await settle();
    fireEvent.change(screen.getByLabelText('Profundidade inicial:'), { target: { value: '9' } });
    const upload = fakeApi.hold('uploadPaperReview');
    fireEvent.change(fileInput(), { target: { files: [pdf()] } });
    await settle();
    const dashed = screen.getByRole('button', { name: 'Processando PDF e preparando aula em áudio...' });
    expect(dashed).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Importar' })).toBeDisabled();
    papers.unshift(makePaper({ id: 'novo', title: 'Recém-chegado' }));
    upload.resolve(papers[0]);
    await settle();
    const [[file, options]] = fakeApi.callsOf('uploadPaperReview');
    expect((file as File).name).toBe('novo.pdf');
    expect(options).toEqual({ level: 9 });
    expect(paperButton('Recém-chegado')).toHaveAttribute('aria-pressed', 'true');
    expect(heading()).toHaveTextContent('Recém-chegado');
    expect(fileInput().value).toBe('');
    expect(screen.getByRole('button', { name: /Subir arquivo PDF do computador/ })).toBeEnabled();
  });

  it('keeps the form and the selection when an upload fails', async () => {
    serve([makePaper({ id: 'a', title: 'Antigo' })]);
    fakeApi.fail('uploadPaperReview', 415, 'O arquivo "x.txt" não é um PDF válido.');
    render(<PaperReviewPage />);
    await settle();
    fireEvent.change(screen.getByLabelText('Ou importe direto pelo ID / link do arXiv:'), { target: { value: '1706.03762' } });
    fireEvent.change(fileInput(), { target: { files: [pdf('x.txt')] } });
    await settle();
    expect(alertText()).toBe('O arquivo "x.txt" não é um PDF válido.');
    expect(screen.getByLabelText('Ou importe direto pelo ID / link do arXiv:')).toHaveValue('1706.03762');
    expect(paperButton('Antigo')).toHaveAttribute('aria-pressed', 'true');
    expect(fakeApi.callsOf('listPaperReviews')).toHaveLength(1);
  });

  it('imports a trimmed arXiv id, clears the field only on success and keeps it on failure', async () => {
    const papers = [makePaper({ id: 'a', title: 'Antigo' })];
    serve(papers);
    render(<PaperReviewPage />);
    await settle();
    const field = screen.getByLabelText('Ou importe direto pelo ID / link do arXiv:');
    const importButton = screen.getByRole('button', { name: 'Importar' });
    fireEvent.change(field, { target: { value: '   ' } });
    expect(importButton).toBeDisabled();

    fakeApi.fail('importArxivPaperReview', 422, 'Não reconheci um ID do arXiv.');
    fireEvent.change(field, { target: { value: ' artigo legal ' } });
    fireEvent.submit(field.closest('form')!);
    await settle();
    expect(alertText()).toBe('Não reconheci um ID do arXiv.');
    expect(field).toHaveValue(' artigo legal ');
    fireEvent.click(screen.getByRole('button', { name: 'OK' }));

    fakeApi.reset();
    serve(papers);
    papers.unshift(makePaper({ id: 'ax', title: 'Attention Is All You Need', source_kind: 'arxiv', arxiv_id: '1706.03762' }));
    fakeApi.answer('importArxivPaperReview', papers[0]);
    fireEvent.change(field, { target: { value: ' 1706.03762 ' } });
    fireEvent.click(importButton);
    await settle();
    expect(fakeApi.callsOf('importArxivPaperReview')).toEqual([[{ arxiv: '1706.03762', level: 5 }]]);
    expect(field).toHaveValue('');
    expect(heading()).toHaveTextContent('Attention Is All You Need');
    expect(screen.getByText('arXiv · 1706.03762')).toBeInTheDocument();
  });

  it('deletes after the destructive confirmation and shows the empty detail when none is left', async () => {
    const papers = [makePaper({ id: 'a', title: 'Único' })];
    serve(papers);
    render(<PaperReviewPage />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Remover artigo' }));
    await settle();
    const confirm = screen.getByRole('alertdialog');
    expect(within(confirm).getByText('Deseja remover este artigo e suas anotações do Paper Review?')).toBeInTheDocument();
    fireEvent.click(within(confirm).getByRole('button', { name: 'Remover' }));
    await settle();
    expect(fakeApi.callsOf('deletePaperReview')).toEqual([['a']]);
    expect(within(library()).getByText('Sua biblioteca (0)')).toBeInTheDocument();
    expect(screen.getByText('Dê Play e assista ao Professor apresentando seu artigo no PDF')).toBeInTheDocument();
  });

  it('keeps the paper when the deletion is cancelled or fails, selecting the first remaining after one', async () => {
    serve([makePaper({ id: 'a', title: 'Primeiro' }), makePaper({ id: 'b', title: 'Segundo' })]);
    render(<PaperReviewPage />);
    await settle();
    fireEvent.click(paperButton('Segundo'));
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Remover artigo' }));
    await settle();
    fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Cancelar' }));
    await settle();
    expect(fakeApi.callsOf('deletePaperReview')).toEqual([]);

    fakeApi.fail('deletePaperReview', 503, 'Serviço fora do ar');
    fireEvent.click(screen.getByRole('button', { name: 'Remover artigo' }));
    await settle();
    fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Remover' }));
    await settle();
    expect(alertText()).toBe('Serviço fora do ar');
    fireEvent.click(screen.getByRole('button', { name: 'OK' }));
    expect(within(library()).getByText('Sua biblioteca (2)')).toBeInTheDocument();

    fakeApi.answer('deletePaperReview', null);
    fireEvent.click(screen.getByRole('button', { name: 'Remover artigo' }));
    await settle();
    fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Remover' }));
    await settle();
    expect(heading()).toHaveTextContent('Primeiro');
  });

  it('regenerates the lecture: the detail reloaded, the list replaced, the selection kept', async () => {
    const failed = makeFailedPaper(['Método'], { id: 'f', title: 'Sem aula ainda' });
    const other = makePaper({ id: 'o', title: 'Outro' });
    const papers = [other, failed];
    serve(papers);
    render(<PaperReviewPage />);
    await settle();
    fireEvent.click(paperButton('Sem aula ainda'));
    await settle();
    const regenerate = fakeApi.hold('regeneratePaperReview');
    fireEvent.click(screen.getByRole('button', { name: 'Gerar a aula de novo' }));
    await settle();
    expect(screen.getByRole('button', { name: 'Gerando a aula, leva de 1 a 3 minutos...' })).toBeDisabled();
    papers[1] = makePaper({ id: 'f', title: 'Sem aula ainda', sections: [makeSection({ title: 'Método' })] });
    regenerate.resolve({});
    await settle();
    expect(fakeApi.callsOf('regeneratePaperReview')).toEqual([['f']]);
    expect(screen.queryByText('A aula deste artigo não foi gerada')).not.toBeInTheDocument();
    expect(within(paperButton('Sem aula ainda')).getByText('Nv. 5')).toBeInTheDocument();
    expect(paperButton('Sem aula ainda')).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByText('Roteiro da Aula (1 seções · 1 passos no PDF)')).toBeInTheDocument();
  });

  it('keeps the detail on the chosen paper while another one regenerates', async () => {
    const failedA = makeFailedPaper(['Método'], { id: 'fa', title: 'Primeiro sem aula' });
    const failedB = makeFailedPaper(['Método'], { id: 'fb', title: 'Segundo sem aula' });
    const papers = [failedA, failedB];
    serve(papers);
    render(<PaperReviewPage />);
    await settle();
    const regenerate = fakeApi.hold('regeneratePaperReview');
    fireEvent.click(screen.getAllByRole('button', { name: 'Gerar a aula de novo' })[0]);
    await settle();
    const detailB = fakeApi.hold('getPaperReview');
    fireEvent.click(paperButton('Segundo sem aula'));
    papers[0] = makePaper({ id: 'fa', title: 'Primeiro sem aula', sections: [makeSection({ title: 'Método' })] });
    regenerate.resolve({});
    await settle();
    detailB.resolve(failedB);
    await settle();
    expect(heading()).toHaveTextContent('Segundo sem aula');
    expect(screen.queryByText('Carregando estrutura do artigo...')).not.toBeInTheDocument();
    // The regeneration belongs to the first paper: the second one's buttons stay its own.
    expect(screen.getAllByRole('button', { name: 'Gerar a aula de novo' })[0]).toBeEnabled();
    expect(fakeApi.callsOf('getPaperReview').map(([id]) => id)).toEqual(['fa', 'fb']);

    fireEvent.click(paperButton('Primeiro sem aula'));
    await settle();
    expect(heading()).toHaveTextContent('Primeiro sem aula');
    expect(screen.getByText('Roteiro da Aula (1 seções · 1 passos no PDF)')).toBeInTheDocument();
  });

  it('shows no other paper under a selection whose detail failed, and retries it', async () => {
    serve([makePaper({ id: 'a', title: 'Primeiro' }), makePaper({ id: 'b', title: 'Segundo' })]);
    render(<PaperReviewPage />);
    await settle();
    fakeApi.failOnce('getPaperReview', 503, 'Serviço fora do ar');
    fireEvent.click(paperButton('Segundo'));
    await settle();
    expect(alertText()).toBe('Serviço fora do ar');
    fireEvent.click(screen.getByRole('button', { name: 'OK' }));
    expect(paperButton('Segundo')).toHaveAttribute('aria-pressed', 'true');
    expect(screen.queryByRole('heading', { level: 2, name: 'Primeiro' })).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Remover artigo' })).not.toBeInTheDocument();
    expect(screen.getByText('Falha ao abrir os detalhes do artigo.')).toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: 'Tentar novamente' }));
    await settle();
    expect(heading()).toHaveTextContent('Segundo');
    fireEvent.click(screen.getByRole('button', { name: 'Remover artigo' }));
    await settle();
    fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Remover' }));
    await settle();
    expect(fakeApi.callsOf('deletePaperReview')).toEqual([['b']]);
  });

  it('keeps the open studio and its chosen answers when an upload finishes, and selects the paper once it closes', async () => {
    const questions = [0, 1].map((i) => ({ prompt: `Pergunta ${i + 1}`, options: ['a', 'b'], answer_index: 1, explanation: '' }));
    const papers = [makePaper({ id: 'a', title: 'Em estudo', questions })];
    serve(papers);
    // As a development build mounts it: every effect set up, cleaned up and set up again.
    renderStrict(<PaperReviewPage />);
    await settle();
    const upload = fakeApi.hold('uploadPaperReview');
    fireEvent.change(fileInput(), { target: { files: [pdf()] } });
    await settle();
    fireEvent.click(screen.getByTestId('open-paper-session-btn'));
    const overlay = screen.getByTestId('paper-session-overlay');
    fireEvent.click(within(overlay).getByRole('tab', { name: /03/ }));
    const option = () => within(screen.getAllByRole('group').find((g) => g.tagName === 'FIELDSET')!).getByRole('button', { name: /b/ });
    fireEvent.click(option());
    expect(option()).toHaveAttribute('aria-pressed', 'true');

    papers.unshift(makePaper({ id: 'novo', title: 'Recém-chegado' }));
    upload.resolve(papers[0]);
    await settle();
    expect(screen.getByTestId('paper-session-overlay')).toBe(overlay);
    expect(option()).toHaveAttribute('aria-pressed', 'true');
    expect(within(overlay).getByRole('status', { name: '' })).toHaveTextContent('“Recém-chegado” chegou à sua biblioteca e abre quando você sair do estúdio.');
    expect(within(library()).getByText('Sua biblioteca (2)')).toBeInTheDocument();
    expect(new Set(fakeApi.callsOf('getPaperReview').map(([id]) => id))).toEqual(new Set(['a']));

    fireEvent.click(within(overlay).getByRole('button', { name: /Voltar/ }));
    await settle();
    expect(heading()).toHaveTextContent('Recém-chegado');
    expect(paperButton('Recém-chegado')).toHaveAttribute('aria-pressed', 'true');
  });

  it('never draws a zoom asked on one paper on the paper chosen before its answer came', async () => {
    serve([makePaper({ id: 'a', title: 'Primeiro' }), makePaper({ id: 'b', title: 'Segundo' })]);
    render(<PaperReviewPage />);
    await settle();
    fireEvent.click(screen.getByTestId('open-paper-session-btn'));
    const zoom = fakeApi.hold('askPaperCognitiveZoom');
    fireEvent.click(screen.getByRole('button', { name: 'Exemplo Numérico Concreto' }));
    fireEvent.click(within(screen.getByTestId('paper-session-overlay')).getByRole('button', { name: /Voltar/ }));
    fireEvent.click(paperButton('Segundo'));
    await settle();
    zoom.resolve({ id: 'za', concept_name: 'Zoom do primeiro', answer_md: 'x', page_number: 2, presentation_action: null, sub_concepts: [] });
    await settle();
    expect(within(paperButton('Primeiro')).getByText('3 pág. · 1 seções · 1 zooms')).toBeInTheDocument();

    expect(heading()).toHaveTextContent('Segundo');
    fireEvent.click(screen.getByTestId('open-paper-session-btn'));
    fireEvent.click(screen.getByRole('button', { name: 'Zoom Cognitivo (0)' }));
    const drawer = screen.getByTestId('cognitive-zoom-drawer');
    expect(within(drawer).queryByText('Zoom do primeiro')).not.toBeInTheDocument();
    expect(within(drawer).queryByRole('button', { name: 'Criar Trilha' })).not.toBeInTheDocument();
    expect(within(drawer).getByText(/Clique em qualquer parágrafo do PDF/)).toBeInTheDocument();
  });

  it('alerts a failed regeneration with its message', async () => {
    serve([makeFailedPaper([], { id: 'f' })]);
    fakeApi.fail('regeneratePaperReview', 500, 'Gerador ocupado');
    render(<PaperReviewPage />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Gerar a aula de novo' }));
    await settle();
    expect(alertText()).toBe('Gerador ocupado');
    expect(screen.getByRole('button', { name: 'Gerar a aula de novo' })).toBeEnabled();
  });
});

describe('PaperDetail', () => {
  const studio = (): StudioLinks => ({ open: vi.fn(), askPrerequisiteZoom: vi.fn(), createTrack: vi.fn(), creatingTrackKeys: new Set<string>() });
  const renderDetail = (paper: PaperReview, links: StudioLinks | null = studio(), regenerating = false) =>
    render(<PaperDetail paper={paper} loading={false} regenerating={regenerating} onRegenerate={vi.fn()} onDelete={vi.fn()} studio={links} />);

  it('offers play, study and the sections when the lecture exists, and opens the studio where asked', () => {
    const links = studio();
    renderDetail(makePaper({ sections: [makeSection({ title: 'A' }), makeSection({ title: 'B' })], prerequisites_dag: [makeConcept({ name: 'Softmax' })] }), links);
    fireEvent.click(screen.getByRole('button', { name: 'Dar Play na Aula (Voz + PDF)' }));
    fireEvent.click(screen.getByTestId('open-paper-session-btn'));
    fireEvent.click(screen.getByRole('button', { name: /^B/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Abrir Grafo de Fundamentos' }));
    expect(vi.mocked(links.open).mock.calls).toEqual([[0, 'aula', true], [0, 'aula'], [1, 'aula'], [0, 'fundamentos']]);
    expect(screen.getByTestId('open-paper-session-btn')).toHaveTextContent('Estudar com o Professor no PDF');
    fireEvent.click(screen.getByRole('button', { name: 'Zoom Cognitivo' }));
    expect(links.askPrerequisiteZoom).toHaveBeenCalledWith(expect.objectContaining({ name: 'Softmax' }));
  });

  it('hides play for a failed lecture and reads "Ler o PDF"', () => {
    renderDetail(makeFailedPaper(['Método']));
    expect(screen.queryByRole('button', { name: 'Dar Play na Aula (Voz + PDF)' })).not.toBeInTheDocument();
    expect(screen.getByTestId('open-paper-session-btn')).toHaveTextContent('Ler o PDF');
    expect(screen.getByRole('status')).toHaveTextContent('A aula deste artigo não foi geradaMotivo: tempo esgotado na narração O PDF continua');
  });

  it('shows the failed sections with their link until answered, while the notice keeps its button', () => {
    const sections = [makeSection({ presentation_steps: [] })];
    const { unmount } = renderDetail(makeFailedPaper(['Método', 'Resultados'], { sections }));
    expect(screen.getByText(/2 partes do artigo ficaram sem aula: Método; Resultados\./)).toBeInTheDocument();
    expect(screen.getAllByRole('button', { name: 'Gerar a aula de novo' })).toHaveLength(2);
    unmount();

    renderDetail(makeFailedPaper(['Método'], { sections, answered_at: '2026-01-01', score_correct: 1, score_total: 2, exp_awarded: 30 }));
    expect(screen.getByText('Uma parte do artigo ficou sem aula: Método.')).toBeInTheDocument();
    expect(screen.getAllByRole('button', { name: 'Gerar a aula de novo' })).toHaveLength(1);
    expect(screen.getByText('Revisado · +30 EXP')).toBeInTheDocument();
  });

  it('reads "Gerando a aula de novo..." on the outline link while regenerating', () => {
    renderDetail(makeFailedPaper(['Método'], { sections: [makeSection()] }), studio(), true);
    expect(screen.getByRole('button', { name: 'Gerando a aula de novo...' })).toBeDisabled();
  });

  it('hides every studio button until the studio is wired', () => {
    renderDetail(makePaper({ prerequisites_dag: [makeConcept()] }), null);
    expect(screen.queryByRole('button', { name: /Dar Play|Estudar|Abrir Grafo|Zoom Cognitivo|Criar Trilha/ })).not.toBeInTheDocument();
    expect(screen.queryByTestId('open-paper-session-btn')).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Remover artigo' })).toBeInTheDocument();
  });

  it('shows prerequisites with their chip, an unknown importance as "Essencial", and the busy track button', () => {
    const links = { ...studio(), creatingTrackKeys: new Set(['Variância']) };
    renderDetail(
      makePaper({
        prerequisites_dag: [
          makeConcept({ name: 'Variância', domain: 'Estatística', importance: 'recomendado', page: 2 }),
          makeConcept({ name: 'Grafos', importance: 'importante', page: null }),
        ],
      }),
      links,
    );
    const [variance, graphs] = screen.getAllByRole('listitem').filter((li) => within(li).queryByText(/Variância|Grafos/));
    expect(within(variance).getByText('Estatística · Pág. 2')).toBeInTheDocument();
    expect(within(variance).getByText('Recomendado')).toBeInTheDocument();
    expect(within(variance).getByRole('button', { name: 'Criando trilha...' })).toBeDisabled();
    expect(within(graphs).getByText('Essencial')).toBeInTheDocument();
    expect(within(graphs).getByRole('button', { name: 'Criar Trilha de Estudo' })).toBeEnabled();
  });

  it('typesets TeX in the titles of the paper, its sections and its concepts', () => {
    const paper = makePaper({
      title: 'Decaimento $e^{-t}$',
      sections: [makeSection({ title: 'Modelo \\frac{1}{2}' })],
      prerequisites_dag: [makeConcept({ name: 'Soma $\\sum x$' })],
    });
    const { container } = renderDetail(paper);
    const typeset = (element: Element | null) => element?.querySelector('.katex') ?? null;
    expect(typeset(screen.getByRole('heading', { level: 2 }))).not.toBeNull();
    expect(typeset(container.querySelector('[data-section-index="0"]'))).not.toBeNull();
    expect(typeset(screen.getByRole('region', { name: 'Fundamentos e pré-requisitos do artigo' }).querySelector('li p'))).not.toBeNull();
    expect(container.textContent).not.toContain('$');
  });

  it('renders formulas and markdown of service text, never its HTML', () => {
    renderDetail(
      makePaper({
        summary_5c: {
          problem_solved: '**Forte** $x^2$ <img src=x onerror=alert(1)>',
          contributions: ['[ruim](javascript:alert(1))', '[interno](/admin) e [âncora](#x)', '[fonte](https://arxiv.org/abs/1706.03762)'],
        },
      }),
    );
    const card = screen.getByRole('region', { name: 'Resumo do artigo' });
    expect(within(card).getByText('Forte').tagName).toBe('STRONG');
    expect(card.querySelector('.katex')).not.toBeNull();
    expect(card.querySelector('img')).toBeNull();
    expect([...card.querySelectorAll('a')].map((a) => a.getAttribute('href'))).toEqual(['https://arxiv.org/abs/1706.03762']);
    expect(card).toHaveTextContent('interno e âncora');
    expect(card).toHaveTextContent('<img src=x onerror=alert(1)>');
  });
});
