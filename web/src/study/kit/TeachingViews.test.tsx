import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeApi } from '../../test/fakeApi';
import { settle } from '../../test/settle';
import { makeDoubt, makeNode, makeTeachingJob, makeTeachingResult } from '../../test/studyRecords';
import { DoubtList } from './DoubtList';
import { MindMap } from './MindMap';
import { TeachingFeedback } from './TeachingFeedback';
import { TeachingMaterials } from './TeachingMaterials';
import { TeachingMedia } from './TeachingMedia';
import { TeachingResult } from './TeachingResult';

vi.mock('../../core/api', () => import('../../test/fakeApi').then((m) => m.apiModule()));

let made: string[];
let revoked: string[];

beforeEach(() => {
  fakeApi.reset();
  made = [];
  revoked = [];
  let count = 0;
  URL.createObjectURL = vi.fn((blob: Blob) => {
    const url = `blob:test/${(count += 1)}-${blob.type || 'x'}`;
    made.push(url);
    return url;
  });
  URL.revokeObjectURL = vi.fn((url: string) => {
    revoked.push(url);
  });
  fakeApi.answer('getTeachingMedia', (args: unknown[]) => new Blob(['x'], { type: String(args[1]).split('.').pop() }));
});

afterEach(() => vi.useRealTimers());

describe('MindMap', () => {
  const nodes = [makeNode('a', undefined, 'Derivada'), makeNode('b', 'a', 'x'.repeat(24)), makeNode('o', 'sumiu', 'Órfão')];

  it('draws the tree, lists every node and shows the selected one with its parent', () => {
    const { container } = render(<MindMap nodes={nodes} />);
    const drawn = [...container.querySelectorAll('svg text')].map((t) => t.textContent);
    expect(drawn).toEqual(['Derivada', `${'x'.repeat(21)}…`]);
    expect(container.querySelectorAll('svg path')).toHaveLength(1);
    const buttons = screen.getAllByRole('button', { pressed: false }).concat(screen.getAllByRole('button', { pressed: true }));
    expect(buttons.map((b) => b.textContent)).toEqual(expect.arrayContaining(['Derivada', 'x'.repeat(24), 'Órfão']));
    expect(screen.getByRole('button', { name: 'Derivada', pressed: true })).toBeInTheDocument();
    expect(screen.queryByText(/Ligado a/)).not.toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: 'x'.repeat(24) }));
    expect(screen.getByText(/Ligado a/)).toHaveTextContent('Ligado a Derivada');
    expect(container.querySelector('[data-node="b"] rect')).toHaveAttribute('fill', '#423a6a');
    fireEvent.click(screen.getByRole('button', { name: 'Órfão' }));
    expect(screen.getByText(/Ligado a/).textContent).toBe('Ligado a ');
    // Clicking a drawn node selects it too.
    fireEvent.click(container.querySelector('[data-node="a"]')!);
    expect(screen.getByRole('button', { name: 'Derivada', pressed: true })).toBeInTheDocument();
  });

  it('exports the picture as mapa-da-aula.svg and revokes the address a second later', async () => {
    vi.useFakeTimers();
    const clicked: HTMLAnchorElement[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this);
    });
    render(<MindMap nodes={nodes} />);
    fireEvent.click(screen.getByRole('button', { name: 'Exportar mapa' }));
    expect(clicked[0].download).toBe('mapa-da-aula.svg');
    expect(made[0]).toContain('image/svg+xml');
    act(() => vi.advanceTimersByTime(999));
    expect(revoked).toEqual([]);
    act(() => vi.advanceTimersByTime(1));
    expect(revoked).toEqual([made[0]]);
    click.mockRestore();
  });

  it('terminates on repeated ids and cycles', () => {
    render(<MindMap nodes={[makeNode('a'), makeNode('b', 'a'), makeNode('b', 'a'), makeNode('a', 'b')]} />);
    expect(screen.getAllByRole('button', { name: /Conceito/ })).toHaveLength(4);
  });
});

describe('TeachingMedia and TeachingResult', () => {
  it('shows a video result with captions and a captions link, no audio and no lone poster', async () => {
    const result = makeTeachingResult({
      format: 'video',
      files: [
        { name: 'aula.mp4', kind: 'video' },
        { name: 'aula.vtt', kind: 'captions' },
        { name: 'quadro.png', kind: 'poster' },
        { name: 'aula.wav', kind: 'audio' },
      ],
    });
    const { container } = render(<TeachingResult result={result} jobId="tj-1" />);
    expect(screen.getAllByText('Carregando material…')).toHaveLength(2);
    await settle();
    const video = screen.getByLabelText('Aula em vídeo');
    const track = video.querySelector('track')!;
    expect([track.getAttribute('srclang'), track.getAttribute('label'), track.hasAttribute('default')]).toEqual(['pt', 'Português', true]);
    expect(screen.getByRole('link', { name: 'Baixar legendas' })).toHaveAttribute('download', 'aula.vtt');
    expect(container.querySelector('audio')).toBeNull();
    expect(container.querySelector('img')).toBeNull();
    expect(fakeApi.callsOf('getTeachingMedia').map((args) => args[1]).sort()).toEqual(['aula.mp4', 'aula.vtt', 'aula.vtt'].sort());
    expect(screen.getByText('Explicação baseada no conteúdo da aula e no conhecimento geral do professor.')).toBeInTheDocument();
  });

  it('plays an audio result, and lists the sources used by title or id', async () => {
    const result = makeTeachingResult({
      format: 'audio',
      files: [{ name: 'aula.wav', kind: 'audio' }],
      grounding: { grounded: true, sources_used: [{ id: 'src-1', title: 'Stewart' }, { id: 'src-2' }] },
    });
    render(<TeachingResult result={result} jobId="tj-1" />);
    await settle();
    expect(screen.getByLabelText('Aula em áudio')).toHaveAttribute('src', made[0]);
    expect(screen.getByText('Referências utilizadas')).toBeInTheDocument();
    expect(screen.getAllByRole('listitem').map((li) => li.textContent)).toEqual(['Stewart', 'src-2']);
  });

  it('toggles a GIF without a poster: only the button and the link until it plays', async () => {
    render(<TeachingMedia jobId="tj-1" file={{ name: 'anim.gif', kind: 'gif' }} captions={null} poster={null} />);
    await settle();
    expect(screen.queryByRole('img')).not.toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Baixar GIF' })).toHaveAttribute('download', 'anim.gif');
    fireEvent.click(screen.getByRole('button', { name: 'Reproduzir animação', pressed: false }));
    expect(screen.getByRole('img', { name: 'Explicação visual da aula' })).toHaveAttribute('src', made[0]);
    expect(screen.getByRole('button', { name: 'Parar animação', pressed: true })).toBeInTheDocument();
  });

  it('shows the poster while stopped, revokes on change and unmount, and ignores late answers', async () => {
    const { rerender, unmount } = render(
      <TeachingMedia jobId="tj-1" file={{ name: 'anim.gif', kind: 'gif' }} poster={{ name: 'p.png', kind: 'poster' }} />,
    );
    await settle();
    expect(screen.getByRole('img')).toHaveAttribute('src', expect.stringContaining('png'));
    const first = [...made];
    const late = fakeApi.hold('getTeachingMedia');
    rerender(<TeachingMedia jobId="tj-2" file={{ name: 'anim.gif', kind: 'gif' }} poster={{ name: 'p.png', kind: 'poster' }} />);
    expect(revoked.sort()).toEqual(first.sort());
    await settle();
    unmount();
    late.resolve(new Blob(['late']));
    await settle();
    expect(made.length).toBe(first.length + 1);
    expect(revoked.length).toBe(made.length);
  });

  it('shows a failed fetch instead of the media', async () => {
    fakeApi.fail('getTeachingMedia', 404, 'Material não encontrado.');
    render(<TeachingMedia jobId="tj-1" file={{ name: 'a.wav', kind: 'audio' }} />);
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Material não encontrado.');
    expect(screen.queryByLabelText('Aula em áudio')).not.toBeInTheDocument();
  });
});

describe('TeachingFeedback', () => {
  it('sends the choice, keeps it pressed, shows failures and resets with the job', async () => {
    fakeApi.failOnce('rateTeaching', 500, 'Não deu.');
    const { rerender } = render(<TeachingFeedback jobId="tj-1" />);
    fireEvent.click(screen.getByRole('button', { name: 'Sim, entendi' }));
    expect(screen.getByRole('button', { name: 'Ainda tenho dúvidas' })).toBeDisabled();
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Não deu.');
    fireEvent.click(screen.getByRole('button', { name: 'Ainda tenho dúvidas' }));
    await settle();
    expect(screen.getByRole('button', { name: 'Ainda tenho dúvidas', pressed: true })).toBeInTheDocument();
    expect(screen.getByRole('status')).toHaveTextContent('Resposta registrada. Você pode continuar perguntando ao professor.');
    expect(fakeApi.callsOf('rateTeaching')).toEqual([['tj-1', true], ['tj-1', false]]);
    rerender(<TeachingFeedback jobId="tj-2" />);
    expect(screen.queryByRole('button', { pressed: true })).not.toBeInTheDocument();
  });
});

describe('TeachingMaterials', () => {
  const item = (id: string, question: string) => makeTeachingJob({ id, payload: { question, excerpt: '' }, result: makeTeachingResult({ answer: `Resposta ${id}`, format: 'mindmap' }) });

  it('appends later pages without duplicates and opens one item at a time', async () => {
    fakeApi.answerOnce('getTeachingMaterials', { results: [item('1', 'Primeira'), item('2', 'Segunda')], has_more: true });
    fakeApi.answerOnce('getTeachingMaterials', { results: [item('2', 'Segunda'), item('3', 'Terceira')], has_more: false });
    render(<TeachingMaterials trackId="trk-1" />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Ver anteriores' }));
    await settle();
    const titles = screen.getAllByRole('button', { expanded: false }).map((b) => b.querySelector('span')?.textContent);
    expect(titles).toEqual(['Primeira', 'Segunda', 'Terceira']);
    expect(screen.queryByRole('button', { name: 'Ver anteriores' })).not.toBeInTheDocument();
    expect(fakeApi.callsOf('getTeachingMaterials')).toEqual([['trk-1', 1], ['trk-1', 2]]);
    expect(screen.getAllByText(/ · Mapa$/)).toHaveLength(3);

    fireEvent.click(screen.getByRole('button', { name: /Primeira/ }));
    expect(screen.getByText('Resposta 1')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: /Segunda/ }));
    expect(screen.queryByText('Resposta 1')).not.toBeInTheDocument();
    expect(screen.getByText('Resposta 2')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: /Segunda/ }));
    expect(screen.queryByText('Resposta 2')).not.toBeInTheDocument();
  });

  it('ignores an older track answer, keeps the list on failure and refreshes from page 1', async () => {
    const old = fakeApi.hold('getTeachingMaterials');
    fakeApi.answerOnce('getTeachingMaterials', { results: [item('9', 'Da nova trilha')], has_more: false });
    const { rerender } = render(<TeachingMaterials trackId="trk-old" />);
    rerender(<TeachingMaterials trackId="trk-new" />);
    await settle();
    old.resolve({ results: [item('1', 'Da trilha antiga')], has_more: true });
    await settle();
    expect(screen.getByText('Da nova trilha')).toBeInTheDocument();
    expect(screen.queryByText('Da trilha antiga')).not.toBeInTheDocument();

    fakeApi.failOnce('getTeachingMaterials', 503, 'Fora do ar.');
    fireEvent.click(screen.getByRole('button', { name: 'Atualizar materiais' }));
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Fora do ar.');
    expect(screen.getByText('Da nova trilha')).toBeInTheDocument();
    expect(fakeApi.callsOf('getTeachingMaterials').at(-1)).toEqual(['trk-new', 1]);
  });

  it('"Ver anteriores" waits for the page it asked for; a failed page is asked for again', async () => {
    fakeApi.answerOnce('getTeachingMaterials', { results: [item('1', 'Primeira')], has_more: true });
    render(<TeachingMaterials trackId="trk-1" />);
    await settle();
    const second = fakeApi.hold('getTeachingMaterials');
    const more = screen.getByRole('button', { name: 'Ver anteriores' });
    fireEvent.click(more);
    fireEvent.click(more);
    await second.called;
    second.resolve({ results: [item('2', 'Segunda')], has_more: true });
    await settle();
    expect(fakeApi.callsOf('getTeachingMaterials')).toEqual([['trk-1', 1], ['trk-1', 2]]);
    expect(screen.getByText('Segunda')).toBeInTheDocument();

    fakeApi.failOnce('getTeachingMaterials', 503, 'Fora do ar.');
    fakeApi.answerOnce('getTeachingMaterials', { results: [item('3', 'Terceira')], has_more: false });
    fireEvent.click(screen.getByRole('button', { name: 'Ver anteriores' }));
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Fora do ar.');
    fireEvent.click(screen.getByRole('button', { name: 'Ver anteriores' }));
    await settle();
    expect(fakeApi.callsOf('getTeachingMaterials').slice(2)).toEqual([['trk-1', 3], ['trk-1', 3]]);
    expect(screen.getAllByRole('button', { expanded: false }).map((b) => b.querySelector('span')?.textContent)).toEqual(['Primeira', 'Segunda', 'Terceira']);
  });

  it('a new track does not show the error of the track before', async () => {
    fakeApi.failOnce('getTeachingMaterials', 503, 'Fora do ar.');
    const next = fakeApi.hold('getTeachingMaterials');
    const { rerender } = render(<TeachingMaterials trackId="trk-1" />);
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Fora do ar.');
    rerender(<TeachingMaterials trackId="trk-2" />);
    expect(screen.queryByRole('alert')).toBeNull();
    next.resolve({ results: [], has_more: false });
    await settle();
    expect(screen.getByText('As explicações pedidas ao professor ficam disponíveis aqui.')).toBeInTheDocument();
  });

  it('says where explanations appear when there are none; items without a result read "Explicação"', async () => {
    fakeApi.answerOnce('getTeachingMaterials', { results: [], has_more: false });
    const { unmount } = render(<TeachingMaterials trackId="trk-1" />);
    await settle();
    expect(screen.getByText('As explicações pedidas ao professor ficam disponíveis aqui.')).toBeInTheDocument();
    unmount();
    fakeApi.answerOnce('getTeachingMaterials', { results: [makeTeachingJob({ id: 'x', payload: null, result: null })], has_more: false });
    render(<TeachingMaterials trackId="trk-1" />);
    await settle();
    const toggle = screen.getByRole('button', { name: /Explicação da aula/ });
    expect(within(toggle).getByText(/ · Explicação$/)).toBeInTheDocument();
  });
});

describe('DoubtList', () => {
  it('cuts long excerpts to 90 characters and marks the saved ones', () => {
    const onOpen = vi.fn();
    const long = 'a'.repeat(91);
    const doubts = [makeDoubt({ id: 'd1', excerpt: long, review_item_id: 'rv-1' }), makeDoubt({ id: 'd2', excerpt: 'b'.repeat(90), question: null })];
    render(<DoubtList duvidas={doubts} onOpen={onOpen} />);
    expect(screen.getByText(`“${'a'.repeat(90)}…”`)).toBeInTheDocument();
    expect(screen.getByText(`“${'b'.repeat(90)}”`)).toBeInTheDocument();
    expect(screen.getByText('respondida · guardada para revisão')).toBeInTheDocument();
    expect(screen.getByText('respondida')).toBeInTheDocument();
    fireEvent.click(screen.getByText('respondida'));
    expect(onOpen).toHaveBeenCalledWith(doubts[1]);
  });
});
