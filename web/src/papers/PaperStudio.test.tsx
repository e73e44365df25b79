import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { StrictMode, useEffect, useState } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { Store } from '../core/Store';
import { useStore } from '../core/useStore';
import { fakeApi } from '../test/fakeApi';
import { makeConcept, makePaper, makeSection } from '../test/paperRecords';
import { settle } from '../test/settle';
import type { PaperReview, PaperZoom } from './paperRecords';
import { PaperStudio } from './PaperStudio';
import type { StudioLibrary } from './paperStudioController';
import type { StudioTab } from './studioOptions';
import { usePaperStudio } from './usePaperStudio';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));
vi.mock('./PdfStage', () => ({
  PdfStage: ({ activeZoomAction }: { activeZoomAction: unknown }) => <output aria-label="Foco do palco">{JSON.stringify(activeZoomAction ?? null)}</output>,
}));

let alerts: string[];
let reloads: unknown[];
let clock: number;

/** The library's part for the studio: one paper, changed in place, and the list reloads it asks. */
class OnePaperLibrary extends Store<PaperReview | null> implements StudioLibrary {
  readonly paper = () => this.getState();
  update(id: string, change: (paper: PaperReview) => PaperReview) {
    const shown = this.getState();
    if (shown && String(shown.id) === id) this.set(change(shown));
  }
  reload(id?: string | null) {
    reloads.push(id);
  }
  studioShown() {}
  followReads() {
    return () => {};
  }
}

// The page's part: the paper in its library, the studio opened once at section 0 on `tab` (or
// shown on `tab` without an opening), and a way back in once it is closed.
function Harness({ initial, tab = 'aula', opened = true }: { initial: PaperReview; tab?: StudioTab; opened?: boolean }) {
  const [library] = useState(() => new OnePaperLibrary(initial));
  const paper = useStore(library);
  const studio = usePaperStudio({
    library,
    paper,
    showAlert: (message) => alerts.push(message),
    playerDeps: { audio: null, speech: null },
    now: () => clock,
  });
  const { paperLoaded, open, setTab } = studio;
  useEffect(() => {
    paperLoaded(initial);
    if (opened) open(0, tab);
    else setTab(tab);
  }, [initial, tab, opened, paperLoaded, open, setTab]);
  if (!paper) return null;
  if (studio.isOpen || !opened) return <PaperStudio studio={studio} paper={paper} />;
  return (
    <button type="button" onClick={() => open(1, 'aula')}>
      Reabrir na seção 2
    </button>
  );
}

/** The header line under the title: the section and the position in the lecture. */
const lectureWhere = () => screen.getByText((_, el) => el?.tagName === 'P' && / · Passo \d+\/\d+$/.test(el.textContent ?? ''));

const questions = [0, 1, 2, 3].map((i) => ({ prompt: `Pergunta ${i + 1}`, options: ['a', 'b', 'c'], answer_index: 1, explanation: `Porque ${i + 1}` }));

const action = (page: number) => ({ page, camera: { x: 0.1, y: 0.2, w: 0.5, h: 0.1 }, agent_annotations: [] });
const zoom = (over: Partial<PaperZoom> = {}): PaperZoom =>
  ({ id: 'z1', concept_name: 'Meia-vida', excerpt: 'h cresce', answer_md: 'Explicação.', depth: 1, page_number: 2, presentation_action: action(2), sub_concepts: [], parent_zoom_id: null, review_item_id: null, spawned_track_id: null, ...over }) as PaperZoom;

beforeEach(() => {
  fakeApi.reset();
  alerts = [];
  reloads = [];
  clock = 1_000_000;
});

describe('the studio tabs', () => {
  it('move with the arrow keys, Home and End and show the chosen panel', () => {
    render(<Harness initial={makePaper({ questions })} tab="aula" />);
    const tabs = screen.getByRole('tablist', { name: 'Etapas do estúdio' });
    const lesson = within(tabs).getByRole('tab', { name: /Aula/ });
    fireEvent.keyDown(lesson, { key: 'End' });
    const synthesis = within(tabs).getByRole('tab', { name: /Síntese/ });
    expect(synthesis).toHaveAttribute('aria-selected', 'true');
    expect(synthesis).toHaveFocus();
    expect(screen.getByRole('tabpanel')).toHaveAttribute('aria-labelledby', synthesis.id);
    fireEvent.keyDown(synthesis, { key: 'ArrowLeft' });
    expect(within(tabs).getByRole('tab', { name: /Verificação/ })).toHaveAttribute('aria-selected', 'true');
  });
});

describe('the verification', () => {
  it('in a development build (strict mode) sends the answers and shows the synthesis', async () => {
    const user = userEvent.setup();
    const paper = makePaper({ questions });
    render(
      <StrictMode>
        <Harness initial={paper} tab="verificacao" />
      </StrictMode>,
    );
    const cards = screen.getAllByRole('group').filter((g) => g.tagName === 'FIELDSET');
    await user.click(within(cards[0]).getByRole('button', { name: /b/ }));
    fakeApi.answer('answerPaperReview', { score: { correct: 1, total: 4 }, exp_awarded: 10 });
    await user.click(screen.getByTestId('submit-paper-quiz-btn'));
    await settle();
    expect(fakeApi.callsOf('answerPaperReview')).toHaveLength(1);
    expect(screen.getByRole('heading', { name: 'Placar: 1 de 4 questões' })).toBeInTheDocument();
  });

  it('sends -1 for blanks once, even on a double click, and shows the synthesis', async () => {
    const user = userEvent.setup();
    const paper = makePaper({ questions });
    render(<Harness initial={paper} tab="verificacao" />);
    const cards = screen.getAllByRole('group').filter((g) => g.tagName === 'FIELDSET');
    await user.click(within(cards[0]).getByRole('button', { name: /b/ }));
    await user.click(within(cards[2]).getByRole('button', { name: /a/ }));
    await user.click(within(cards[2]).getByRole('button', { name: /b/ }));
    const held = fakeApi.hold('answerPaperReview');
    clock += 3_000;
    await user.dblClick(screen.getByTestId('submit-paper-quiz-btn'));
    expect(screen.getByTestId('submit-paper-quiz-btn')).toHaveTextContent('Corrigindo...');
    expect(fakeApi.callsOf('answerPaperReview')).toEqual([[paper.id, [1, -1, 1, -1], 5]]);
    held.resolve({
      score: { correct: 2, total: 4 },
      exp_awarded: 40,
      paper: { id: paper.id, answered_at: '2025-05-01T10:00:00Z', answers: [1, -1, 1, -1], score_correct: 2, score_total: 4, zooms: [] },
    });
    await settle();
    expect(screen.getByRole('heading', { name: 'Placar: 2 de 4 questões' })).toBeInTheDocument();
    expect(screen.getByText('+40 EXP · +1 INT')).toBeInTheDocument();
    expect(screen.getAllByText('Para revisão FSRS')).toHaveLength(2);
    expect(screen.getAllByText('Acertou')).toHaveLength(2);
    expect(reloads).toEqual([paper.id]);
  });

  it('keeps the answers and the quiz open when the submission fails', async () => {
    const user = userEvent.setup();
    render(<Harness initial={makePaper({ questions })} tab="verificacao" />);
    const option = screen.getAllByRole('button', { name: /c/ })[0];
    await user.click(option);
    fakeApi.failOnce('answerPaperReview', new Error(''));
    await user.click(screen.getByTestId('submit-paper-quiz-btn'));
    await settle();
    expect(alerts).toEqual(['Não foi possível enviar suas respostas.']);
    expect(option).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByTestId('submit-paper-quiz-btn')).toBeEnabled();
  });

  it('shows an answered paper locked with its stored score, and no badge without points', async () => {
    const user = userEvent.setup();
    const paper = makePaper({ questions, answered_at: '2025-05-01', answers: [1, 1, 0, -1], score_correct: 2, score_total: 4, exp_awarded: 0 } as Partial<PaperReview>);
    render(<Harness initial={paper} tab="verificacao" />);
    const options = screen.getAllByRole('group').filter((g) => g.tagName === 'FIELDSET').flatMap((f) => within(f).getAllByRole('button'));
    expect(options).toHaveLength(12);
    for (const option of options) expect(option).toBeDisabled();
    expect(screen.getAllByRole('button', { name: /b/ })[0]).toHaveAttribute('aria-pressed', 'true');
    await user.click(screen.getByRole('button', { name: 'Ver Gabarito e Síntese' }));
    expect(screen.getByRole('heading', { name: 'Placar: 2 de 4 questões' })).toBeInTheDocument();
    expect(screen.queryByText(/EXP · \+1 INT/)).not.toBeInTheDocument();
    expect(fakeApi.callsOf('answerPaperReview')).toEqual([]);
  });

  it('locks the quiz once a result exists, even when the answer carries no paper', async () => {
    const user = userEvent.setup();
    render(<Harness initial={makePaper({ questions })} tab="verificacao" />);
    fakeApi.answer('answerPaperReview', { score: { correct: 0, total: 4 }, exp_awarded: 0 });
    await user.click(screen.getByTestId('submit-paper-quiz-btn'));
    await settle();
    expect(screen.getByRole('heading', { name: 'Placar: 0 de 4 questões' })).toBeInTheDocument();
    await user.click(screen.getByRole('tab', { name: /03/ }));
    expect(screen.queryByTestId('submit-paper-quiz-btn')).not.toBeInTheDocument();
    expect(screen.getAllByRole('button', { name: 'a' })[0]).toBeDisabled();
  });

  it('counts 60 seconds when the studio never recorded its opening', async () => {
    const user = userEvent.setup();
    const paper = makePaper({ questions });
    render(<Harness initial={paper} tab="verificacao" opened={false} />);
    clock += 3_000;
    await user.click(screen.getByTestId('submit-paper-quiz-btn'));
    await settle();
    expect(fakeApi.callsOf('answerPaperReview')).toEqual([[paper.id, [-1, -1, -1, -1], 60]]);
  });
});

describe('study tracks from the fundamentals', () => {
  it('follows each concept’s creation apart, so neither can be asked twice nor cleared by the other', async () => {
    const user = userEvent.setup();
    const concepts = [makeConcept({ name: 'Variância' }), makeConcept({ name: 'Regressão' })];
    render(<Harness initial={makePaper({ prerequisites_dag: concepts })} tab="fundamentos" />);
    const card = (name: string) => within(screen.getByRole('list', { name: 'Fundamentos do artigo' })).getByText(name).closest('li')!;
    const trackButton = (name: string) => within(card(name)).getByRole('button', { name: /Criar Trilha em Estudo|Criando trilha/ });
    const first = fakeApi.hold('createTrackFromPaperConcept');
    await user.click(trackButton('Variância'));
    const second = fakeApi.hold('createTrackFromPaperConcept');
    await user.click(trackButton('Regressão'));
    expect(trackButton('Variância')).toHaveTextContent('Criando trilha...');
    expect(trackButton('Variância')).toBeDisabled();
    first.resolve({ track: { id: 'trk-1' } });
    await settle();
    expect(trackButton('Variância')).toHaveTextContent('Criar Trilha em Estudo');
    expect(trackButton('Regressão')).toHaveTextContent('Criando trilha...');
    expect(trackButton('Regressão')).toBeDisabled();
    second.resolve({ track: { id: 'trk-2' } });
    await settle();
    expect(trackButton('Regressão')).toBeEnabled();
    expect(fakeApi.callsOf('createTrackFromPaperConcept').map(([, body]) => (body as { concept_name: string }).concept_name)).toEqual(['Variância', 'Regressão']);
  });
});

describe('the cognitive zoom', () => {
  it('appends the answer, keeps the stage where it was without an action, and clears the question', async () => {
    const user = userEvent.setup();
    const section = makeSection({ id: 'sec-a', title: 'Modelo', start_page: 2, source_anchor: 'p = 2^{-Δ/h}' });
    render(<Harness initial={makePaper({ sections: [section], zooms: [zoom()], zoom_count: 1 })} />);
    await user.click(screen.getByRole('button', { name: 'Zoom Cognitivo (1)' }));
    await user.click(screen.getByRole('button', { name: /Ver marcação no PDF/ }));
    expect(screen.getByLabelText('Foco do palco')).toHaveTextContent('"page":2');

    const held = fakeApi.hold('askPaperCognitiveZoom');
    await user.type(screen.getByPlaceholderText('Ex: De onde vem esse termo na equação?'), 'De onde vem o 2?');
    await user.click(screen.getByRole('button', { name: 'Perguntar' }));
    expect(screen.getByText('O Professor está destrinchando os fundamentos e destacando no PDF...')).toBeInTheDocument();
    const [[, body]] = fakeApi.callsOf('askPaperCognitiveZoom');
    expect(body).toMatchObject({ zoom_kind: 'custom', parent_zoom_id: 'z1', question: 'De onde vem o 2?', section_id: 'sec-a', page_number: 2 });
    held.resolve(zoom({ id: 'z2', concept_name: 'Base 2', parent_zoom_id: 'z1', depth: 2, presentation_action: undefined }));
    await settle();
    expect(screen.getByRole('button', { name: 'Zoom Cognitivo (2)' })).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'Base 2' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Nv.2: Base 2' })).toHaveAttribute('aria-current', 'true');
    expect(screen.getByLabelText('Foco do palco')).toHaveTextContent('"page":2');
    expect(screen.getByPlaceholderText('Ex: De onde vem esse termo na equação?')).toHaveValue('');
  });

  it('asks one zoom at a time: its buttons wait while one is pending', async () => {
    const user = userEvent.setup();
    const sub = { name: 'Logaritmo', why: 'base 2', question_hint: '' };
    render(<Harness initial={makePaper({ zooms: [zoom({ sub_concepts: [sub] })], zoom_count: 1 })} />);
    await user.click(screen.getByRole('button', { name: 'Zoom Cognitivo (1)' }));
    const held = fakeApi.hold('askPaperCognitiveZoom');
    const field = screen.getByPlaceholderText('Ex: De onde vem esse termo na equação?');
    await user.type(field, 'E o expoente?');
    await user.click(screen.getByRole('button', { name: 'Perguntar' }));
    expect(screen.getByRole('button', { name: 'Perguntar' })).toBeDisabled();
    expect(screen.getByRole('button', { name: /Zoom \+1/ })).toBeDisabled();
    fireEvent.submit(field.closest('form')!);
    fireEvent.click(screen.getByRole('button', { name: /Zoom \+1/ }));
    expect(fakeApi.callsOf('askPaperCognitiveZoom')).toHaveLength(1);
    held.resolve(zoom({ id: 'z2', concept_name: 'Expoente', parent_zoom_id: 'z1', sub_concepts: [sub] }));
    await settle();
    expect(screen.getByRole('button', { name: 'Zoom Cognitivo (2)' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /Zoom \+1/ })).toBeEnabled();
  });

  it('alerts a failed zoom and clears the pending text', async () => {
    const user = userEvent.setup();
    render(<Harness initial={makePaper()} />);
    fakeApi.failOnce('askPaperCognitiveZoom', new Error(''));
    await user.click(screen.getByRole('button', { name: 'Exemplo Numérico Concreto' }));
    await settle();
    expect(alerts).toEqual(['Falha ao executar o Zoom Cognitivo.']);
    expect(screen.getByText(/Clique em qualquer parágrafo do PDF/)).toBeInTheDocument();
  });

  it('keeps an answer without an id out of the zooms and stays up for the next zoom', async () => {
    const user = userEvent.setup();
    render(<Harness initial={makePaper({ zooms: [], zoom_count: 0 })} />);
    fakeApi.answerOnce('askPaperCognitiveZoom', null);
    await user.click(screen.getByRole('button', { name: 'Exemplo Numérico Concreto' }));
    await settle();
    expect(alerts).toEqual(['Falha ao executar o Zoom Cognitivo.']);
    expect(screen.getByRole('button', { name: 'Zoom Cognitivo (0)' })).toBeInTheDocument();

    fakeApi.answerOnce('askPaperCognitiveZoom', { concept_name: 'Sem id' });
    await user.click(screen.getByRole('button', { name: 'Explicação da Seção' }));
    await user.click(screen.getByRole('button', { name: 'Exemplo Numérico Concreto' }));
    await settle();
    expect(screen.getByRole('button', { name: 'Zoom Cognitivo (0)' })).toBeInTheDocument();

    fakeApi.answerOnce('askPaperCognitiveZoom', zoom({ id: 'z9', concept_name: 'Exemplo' }));
    await user.click(screen.getByRole('button', { name: 'Explicação da Seção' }));
    await user.click(screen.getByRole('button', { name: 'Exemplo Numérico Concreto' }));
    await settle();
    expect(screen.getByRole('button', { name: 'Zoom Cognitivo (1)' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Nv.1: Exemplo' })).toHaveAttribute('aria-current', 'true');
  });

  it('turns the zoom into a review card and a track one level below the paper', async () => {
    const user = userEvent.setup();
    const paper = makePaper({ level: 7, zooms: [zoom()], zoom_count: 1 });
    render(<Harness initial={paper} />);
    await user.click(screen.getByRole('button', { name: 'Zoom Cognitivo (1)' }));
    fakeApi.answer('paperZoomToReviewItem', { item_id: 'rv-9' });
    await user.click(screen.getByRole('button', { name: 'Virar Flashcard FSRS' }));
    await settle();
    expect(screen.getByRole('button', { name: 'Salvo no FSRS' })).toBeDisabled();
    fakeApi.answer('createTrackFromPaperConcept', { track: { id: 'trk-7' } });
    await user.click(screen.getByRole('button', { name: 'Criar Trilha' }));
    await settle();
    expect(fakeApi.callsOf('createTrackFromPaperConcept')).toEqual([
      [paper.id, { concept_name: 'Meia-vida', why_needed: 'h cresce', domain: '', zoom_id: 'z1', level: 6 }],
    ]);
    expect(screen.getByRole('button', { name: 'Trilha criada' })).toBeDisabled();
    await user.click(screen.getByRole('tab', { name: /04/ }));
    expect(screen.getByRole('link', { name: 'Abrir Trilha em Estudo' })).toHaveAttribute('href', '#/study');
  });
});

it('lets paper text link only to the web in the text panel, the drawer, the fundamentals and the quiz', async () => {
  const user = userEvent.setup();
  const links = (tag: string) => `${tag}: [interno](/admin), [âncora](#x) e [fonte ${tag}](https://exemplo.org/${tag})`;
  const paper = makePaper({
    sections: [makeSection({ key_takeaway: links('ideia'), professor_md: links('professor'), symbols: [{ symbol: 'h', meaning: links('símbolo'), intuition: links('intuição') }] })],
    zooms: [zoom({ answer_md: links('resposta'), sub_concepts: [{ name: 'Base', why: links('porquê'), question_hint: '' }] })],
    zoom_count: 1,
    prerequisites_dag: [makeConcept({ why_needed: links('fundamento'), intuition_md: links('analogia') })],
    questions: [{ prompt: links('pergunta'), options: [links('opção'), 'b'], answer_index: 0, explanation: links('explicação') }],
    answered_at: '2025-05-01',
    answers: [1],
  } as Partial<PaperReview>);
  render(<Harness initial={paper} />);
  const overlay = () => screen.getByTestId('paper-session-overlay');
  const seen = new Set<string>();
  const collect = () => overlay().querySelectorAll('a').forEach((a) => seen.add(a.getAttribute('href') ?? ''));
  collect();
  await user.click(screen.getByRole('button', { name: 'Zoom Cognitivo (1)' }));
  collect();
  for (const tab of [/02/, /03/, /04/]) {
    await user.click(screen.getByRole('tab', { name: tab }));
    collect();
  }
  const tags = ['ideia', 'professor', 'símbolo', 'intuição', 'resposta', 'porquê', 'fundamento', 'analogia', 'pergunta', 'opção', 'explicação'];
  expect([...seen].sort()).toEqual(tags.map((tag) => `https://exemplo.org/${tag}`).sort());
});

it('typesets TeX in the titles of the paper, its sections, its concepts and its zooms', async () => {
  const user = userEvent.setup();
  const paper = makePaper({
    title: 'Decaimento $e^{-t}$',
    sections: [makeSection({ title: 'Modelo $h$' })],
    prerequisites_dag: [makeConcept({ name: 'Soma $\\sum x$', parents: ['Base $b$'] })],
    zooms: [zoom({ concept_name: 'Termo $2^{-1}$', sub_concepts: [{ name: 'Expoente $n$', why: '', question_hint: '' }] })],
    zoom_count: 1,
  });
  render(<Harness initial={paper} />);
  const overlay = screen.getByTestId('paper-session-overlay');
  const typeset = (element: Element | null | undefined) => element?.querySelector('.katex') ?? null;
  expect(typeset(within(overlay).getAllByRole('heading', { level: 2 })[0])).not.toBeNull();
  expect(typeset(lectureWhere())).not.toBeNull();
  expect(typeset(within(screen.getByRole('group', { name: 'Seções da aula' })).getByRole('button'))).not.toBeNull();
  expect(typeset(within(overlay).getByRole('heading', { level: 3 }))).not.toBeNull();
  await user.click(screen.getByRole('button', { name: 'Zoom Cognitivo (1)' }));
  const drawer = screen.getByTestId('cognitive-zoom-drawer');
  expect(typeset(within(drawer).getByRole('heading', { level: 3 }))).not.toBeNull();
  expect(typeset(within(drawer).getByRole('button', { name: /^Nv\.1/ }))).not.toBeNull();
  expect(typeset(within(drawer).getByRole('button', { name: /Zoom \+1/ }))).not.toBeNull();
  expect(overlay.textContent).not.toContain('$');
  await user.click(screen.getByRole('tab', { name: /02/ }));
  const card = within(screen.getByRole('list', { name: 'Fundamentos do artigo' })).getByRole('listitem');
  expect(typeset(within(card).getByRole('heading', { level: 3 }))).not.toBeNull();
  expect(typeset(within(card).getByText(/Depende de/))).not.toBeNull();
  expect(card.textContent).not.toContain('$');
});

it('closing keeps the mode, layout, drawer and zoom; reopening sets section, step and tab; the controls follow the position', async () => {
  const user = userEvent.setup();
  const sections = [makeSection({ title: 'Um' }), makeSection({ title: 'Dois', presentation_steps: [] })];
  render(<Harness initial={makePaper({ sections, zooms: [zoom()], zoom_count: 1 })} />);
  expect(lectureWhere()).toHaveTextContent(/^Um · Passo 1\/\d+$/);
  expect(screen.getByRole('button', { name: 'Passo anterior da aula' })).toBeDisabled();
  await user.click(screen.getByRole('button', { name: 'Próximo passo da aula' }));
  expect(lectureWhere()).toHaveTextContent(/^Dois · Passo 2\/2$/);
  expect(screen.getByRole('button', { name: 'Próximo passo da aula' })).toBeDisabled();
  await user.click(screen.getByRole('button', { name: 'Rigor e Equações' }));
  expect(screen.getByRole('button', { name: 'Rigor e Equações' })).toHaveAttribute('aria-pressed', 'true');
  await user.click(screen.getByRole('button', { name: 'Foco no Texto' }));
  await user.click(screen.getByRole('button', { name: 'Zoom Cognitivo (1)' }));
  expect(screen.getByRole('heading', { name: 'Meia-vida' })).toBeInTheDocument();
  await user.click(screen.getByRole('button', { name: 'Explicação da Seção' }));
  await user.click(screen.getByRole('button', { name: 'Ir para Verificação' }));
  expect(screen.getByRole('tab', { name: /03/ })).toHaveAttribute('aria-selected', 'true');
  await user.click(screen.getByRole('tab', { name: /01/ }));
  await user.click(screen.getByRole('button', { name: 'Zoom Cognitivo (1)' }));
  await user.click(screen.getByRole('tab', { name: /04/ }));
  await act(async () => {
    screen.getByRole('button', { name: /Voltar/ }).click();
  });
  expect(screen.queryByTestId('paper-session-overlay')).not.toBeInTheDocument();

  await user.click(screen.getByRole('button', { name: 'Reabrir na seção 2' }));
  expect(screen.getByRole('tab', { name: /01/ })).toHaveAttribute('aria-selected', 'true');
  expect(lectureWhere()).toHaveTextContent(/^Dois · Passo 2\/2$/);
  expect(screen.getByRole('button', { name: 'Foco no Texto' })).toHaveAttribute('aria-pressed', 'true');
  expect(screen.queryByLabelText('Foco do palco')).not.toBeInTheDocument();
  expect(screen.getByRole('heading', { name: 'Meia-vida' })).toBeInTheDocument();
  await user.click(screen.getByRole('button', { name: 'Explicação da Seção' }));
  expect(screen.getByRole('button', { name: 'Rigor e Equações' })).toHaveAttribute('aria-pressed', 'true');
});
