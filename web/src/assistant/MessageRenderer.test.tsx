import { fireEvent, screen, within } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import { MessageRenderer } from './MessageRenderer';
import { DECK, EVERY_SHAPE_REPLY, QUIZ_OF_THREE, fence } from '../test/replyFixtures';

const renderReply = (content: string | null | undefined) => renderStrict(<MessageRenderer content={content} />);

describe('MessageRenderer', () => {
  it('renders every shape of a reply', () => {
    const { container } = renderReply(EVERY_SHAPE_REPLY);

    expect(screen.getByRole('heading', { name: 'Seu dia' })).toBeInTheDocument();
    expect(screen.getByText('⚔️ Relatório do sistema')).toHaveClass('uppercase');

    const life = screen.getByRole('meter', { name: 'Vida' });
    expect(life).toHaveAttribute('aria-valuenow', '60');
    expect(life.querySelector('span')).toHaveStyle({ width: '60%', background: 'var(--bad)' });
    expect(screen.getByText('1.250/2.000 · 62%')).toBeInTheDocument();

    expect(screen.getByText('DIAS').closest('.n-chip')).toHaveTextContent('🔥DIAS4');
    expect(container.querySelector('hr.n-rule')).not.toBeNull();

    const list = screen.getByRole('region', { name: 'Atrasadas' });
    expect(within(list).getByText('1 vencidos')).toBeInTheDocument();
    expect(within(list).getByText('2 tarefas')).toBeInTheDocument();
    expect(within(list).getByTitle('Entregar relatório trimestral')).toBeInTheDocument();
    expect(within(list).getByText('venceu 05/01 09:30 · há 2 dias')).toHaveClass('n-chip-bad');
    expect(within(list).getByText('vence 12/03 18:00 · em 5h')).toHaveClass('n-chip-warn');
    expect(container).not.toHaveTextContent('3fa9c2e1');

    expect(screen.getByText('CARD.COMPLETED')).toHaveStyle({ color: 'var(--info)' });
    expect(screen.getByTitle('Revisar artigo sobre sono e memória')).toBeInTheDocument();
    expect(screen.getByText('-20 pontos')).toHaveStyle({ color: 'var(--bad)' });
    expect(screen.getByText('+0 pontos')).toHaveStyle({ color: 'var(--ok)' });
    expect(screen.getByText('• Beber água antes da próxima sessão')).toBeInTheDocument();

    const link = screen.getByRole('link', { name: 'quillmark.app/ajuda/primeiros-passos' });
    expect(link).toHaveAttribute('href', 'https://quillmark.app/ajuda/primeiros-passos?ref=chat');
    expect(link).toHaveAttribute('title', 'https://quillmark.app/ajuda/primeiros-passos?ref=chat');
    expect(link).toHaveAttribute('rel', 'noopener noreferrer');
    expect(link).toHaveAttribute('target', '_blank');
    expect(screen.getByText('com calma').tagName).toBe('STRONG');
    expect(screen.getByText('volte').tagName).toBe('STRONG');
    expect(screen.getByText('resumo').tagName).toBe('CODE');

    expect(screen.getByRole('region', { name: 'Quiz' })).toHaveTextContent('0/3');
    expect(screen.getByText('🃏 Flashcards (2): clique para virar')).toBeInTheDocument();
    expect(screen.getByText('Bons estudos!')).toBeInTheDocument();
  });

  it.each([null, undefined, ''])('renders nothing for %j', (content) => {
    const { container } = renderReply(content);
    expect(container).toHaveTextContent('');
  });

  it('answers a quiz of three for good and counts the right answers', () => {
    renderReply(fence('quiz', QUIZ_OF_THREE));
    const quiz = screen.getByRole('region', { name: 'Quiz' });
    expect(within(quiz).getByText('0/3')).toBeInTheDocument();
    expect(screen.queryByText('O sono REM reorganiza o que foi aprendido.')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'REM' }));
    fireEvent.click(screen.getByRole('button', { name: '50' }));
    fireEvent.click(screen.getByRole('button', { name: 'lembrar por mais tempo' }));
    // A second choice on an answered question changes nothing.
    fireEvent.click(screen.getByRole('button', { name: '25' }));

    expect(within(quiz).getByText('3/3 · 2 corretas')).toBeInTheDocument();
    const second = screen.getByRole('group', { name: '2. Quantos minutos tem um pomodoro clássico?' });
    const outcomes = within(second).getAllByRole('button').map((b) => [b.textContent, b.getAttribute('data-outcome'), (b as HTMLButtonElement).disabled]);
    expect(outcomes).toEqual([
      ['15', 'dimmed', true],
      ['25', 'right', true],
      ['50', 'wrong', true],
    ]);
    expect(screen.getByText('O sono REM reorganiza o que foi aprendido.')).toHaveClass('italic');
  });

  it('turns a flashcard over and back', () => {
    renderReply(fence('flashcards', DECK));
    const card = screen.getByRole('button', { name: /Ano da Lei Áurea/ });
    expect(card).toHaveTextContent('perguntaAno da Lei Áurea');
    fireEvent.click(card);
    expect(card).toHaveTextContent('resposta1888');
    fireEvent.click(card);
    expect(card).toHaveTextContent('perguntaAno da Lei Áurea');
  });

  it('goes to the board from a card list', () => {
    window.location.hash = '';
    renderReply('- (3) Revisar [Hoje]');
    expect(screen.getByRole('region', { name: 'Cards' })).toHaveTextContent('1 tarefas');
    fireEvent.click(screen.getByRole('button', { name: 'Abrir Tarefas' }));
    expect(window.location.hash).toBe('#/board');
  });

  it('shows broken JSON raw and hides other kinds', () => {
    const { container } = renderReply(`${'```'}a2ui:quiz\n{"questions": [oops\n${'```'}\n${fence('mapa', { a: 1 })}`);
    expect(container.querySelector('pre')).toHaveTextContent('{"questions": [oops');
    expect(container).not.toHaveTextContent('"a"');
  });

  const ALLOWED = new Set(['DIV', 'SPAN', 'BR', 'HR', 'STRONG', 'CODE', 'A', 'PRE', 'SECTION', 'H4', 'OL', 'UL', 'LI', 'P', 'BUTTON', 'SVG', 'PATH', 'RECT', 'LINE', 'POLYLINE', 'CIRCLE']);
  const hostile: Array<[string, string, string]> = [
    ['an image tag', '<img src=x onerror=alert(1)>', '<img src=x onerror=alert(1)>'],
    ['a script tag', '<script>alert(1)</script> **ok**', '<script>alert(1)</script> ok'],
    ['a javascript: address in a link form', '[clique](javascript:alert(1))', '[clique](javascript:alert(1))'],
    ['a bare javascript: address', 'javascript:alert(document.cookie)', 'javascript:alert(document.cookie)'],
    ['an address hiding a quote', 'https://x.org/"onmouseover="alert(1)', 'x.org"onmouseover="alert(1)'],
    ['quiz questions as a string', fence('quiz', { questions: '<b>x</b>' }), ''],
    ['quiz options as an object', fence('quiz', { questions: [{ q: 'x', options: { a: 1 }, answer: 0 }] }), ''],
    ['a quiz answer out of range', fence('quiz', { questions: [{ q: 'x', options: ['a'], answer: 7 }] }), ''],
    ['a card front as an object', fence('flashcards', { cards: [{ front: { __html: '<img>' }, back: 'b' }] }), ''],
    ['markup in a task title', '- (3) <img src=x> [<b>Lista</b>]', '<img src=x>'],
  ];
  it.each(hostile)('renders %s as text only', (_name, content, shown) => {
    const { container } = renderReply(content);
    const tags = [...container.querySelectorAll('*')].map((e) => e.tagName.toUpperCase());
    expect(tags.filter((t) => !ALLOWED.has(t))).toEqual([]);
    for (const a of container.querySelectorAll('a')) expect(a.getAttribute('href')).toMatch(/^https?:\/\//);
    for (const e of container.querySelectorAll('*')) {
      expect([...e.attributes].map((at) => at.name).filter((n) => n.startsWith('on'))).toEqual([]);
    }
    expect(container.textContent).toContain(shown);
  });

  it('renders a 100 KB line', () => {
    const line = `${'texto [comum] (ID: 1) '.repeat(5000)}**fim**`;
    const { container } = renderReply(line);
    // Drawn in parts: the end shows once the rest is asked for.
    for (let more = screen.queryByRole('button', { name: 'Mostrar mais' }); more; more = screen.queryByRole('button', { name: 'Mostrar mais' })) {
      fireEvent.click(more);
    }
    expect(container.querySelector('strong')).toHaveTextContent('fim');
  });
});

describe('MessageRenderer with a long text', () => {
  const taskLine = (i: number) => `- (3) Tarefa ${i} [Lista]`;

  it('draws the first tasks of 100k task lines, and "Mostrar mais" the next in order', () => {
    renderReply(Array.from({ length: 100_000 }, (_, i) => taskLine(i + 1)).join('\n'));
    const rows = () => screen.getAllByRole('listitem').map((row) => row.textContent);
    expect(rows()).toHaveLength(50);
    expect(rows()[0]).toContain('Tarefa 1');
    fireEvent.click(within(screen.getByRole('region', { name: 'Cards' })).getByRole('button', { name: 'Mostrar mais' }));
    expect(rows()).toHaveLength(100);
    expect(rows()[99]).toContain('Tarefa 100');
  });

  it('draws a 10 MB line in part, and more of it on request', () => {
    const { container } = renderReply('a'.repeat(10_000_000));
    const drawn = () => container.textContent!.replace('Mostrar mais', '').length;
    expect(drawn()).toBe(6000);
    fireEvent.click(screen.getByRole('button', { name: 'Mostrar mais' }));
    expect(drawn()).toBe(12_000);
  });

  it('keeps a deck whole past the first part, and draws its cards in slices', () => {
    const cards = Array.from({ length: 100_000 }, (_, i) => ({ front: `F${i + 1}`, back: `B${i + 1}` }));
    renderReply(`Seu baralho:\n${fence('flashcards', { cards })}\nBons estudos!`);
    const deck = screen.getByRole('region', { name: 'Flashcards' });
    expect(within(deck).getByRole('heading')).toHaveTextContent('Flashcards (100000)');
    expect(within(deck).getAllByRole('button', { pressed: false })).toHaveLength(24);
    fireEvent.click(within(deck).getByRole('button', { name: 'Mostrar mais' }));
    expect(within(deck).getAllByRole('button', { pressed: false })).toHaveLength(48);
  });

  it('shows a short reply whole, without the button', () => {
    renderReply('Tudo certo.');
    expect(screen.queryByRole('button', { name: 'Mostrar mais' })).not.toBeInTheDocument();
  });
});
